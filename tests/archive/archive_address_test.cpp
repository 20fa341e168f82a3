// Which archive a program uses, and how its address is shown.

#include "archive/archive.h"
#include "archive/archive_address.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace {

ArchiveEnvironment Environment(std::map<std::string, std::string> values)
{
    return [values](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

struct ResolveCase {
    const char* Name;
    std::optional<std::string> Option;
    std::optional<std::string> Setting;
    std::map<std::string, std::string> Env;
    bool Off;
    std::string Address;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, TakesTheFirstGivenAddress)
{
    const ResolveCase& c = GetParam();
    ArchiveAddress address;
    std::string error;
    ASSERT_TRUE(ResolveArchiveAddress(c.Option, c.Setting, Environment(c.Env), address, error)) << error;
    EXPECT_EQ(address.Off, c.Off);
    EXPECT_EQ(address.Address, c.Address);
}

INSTANTIATE_TEST_SUITE_P(
    Order, ResolveTest,
    ::testing::Values(
        ResolveCase{"OptionFirst", "postgresql://h/db", "/s.sqlite3", {{"VANTREL_ARCHIVE", "/e.sqlite3"}, {"HOME", "/home/u"}}, false, "postgresql://h/db"},
        ResolveCase{"EnvironmentBeforeSetting", std::nullopt, "/s.sqlite3", {{"VANTREL_ARCHIVE", "/e.sqlite3"}}, false, "/e.sqlite3"},
        ResolveCase{"SettingBeforeDefault", std::nullopt, "/s.sqlite3", {{"HOME", "/home/u"}}, false, "/s.sqlite3"},
        ResolveCase{"EmptyValuesAreNotGiven", "", "", {{"VANTREL_ARCHIVE", ""}, {"HOME", "/home/u"}}, false, "/home/u/.local/share/vantrel/archive.sqlite3"},
        ResolveCase{"XdgDataHome", std::nullopt, std::nullopt, {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}, false, "/data/vantrel/archive.sqlite3"},
        ResolveCase{"RelativeXdgIsIgnored", std::nullopt, std::nullopt, {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}}, false, "/home/u/.local/share/vantrel/archive.sqlite3"},
        ResolveCase{"OffOnTheCommandLineWins", "off", std::nullopt, {{"VANTREL_ARCHIVE", "/e.sqlite3"}}, true, ""},
        ResolveCase{"OffInTheEnvironment", std::nullopt, "/s.sqlite3", {{"VANTREL_ARCHIVE", "off"}}, true, ""},
        ResolveCase{"OffInTheSetting", std::nullopt, "off", {{"HOME", "/home/u"}}, true, ""}),
    [](const testing::TestParamInfo<ResolveCase>& p) { return std::string(p.param.Name); });

TEST(ResolveArchiveAddress, WithoutAnyHomeIsAClearError)
{
    ArchiveAddress address;
    std::string error;
    EXPECT_FALSE(ResolveArchiveAddress(std::nullopt, std::nullopt, Environment({}), address, error));
    EXPECT_NE(error.find("VANTREL_ARCHIVE"), std::string::npos) << error;
}

struct MaskCase {
    const char* Name;
    std::string Address;
    std::string Shown;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, NeverShowsThePassword)
{
    const MaskCase& c = GetParam();
    const std::string shown = MaskArchiveAddress(c.Address);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, MaskTest,
    ::testing::Values(
        MaskCase{"UserInfo", "postgresql://ann:s3cret@db.example/archive", "postgresql://ann:***@db.example/archive"},
        MaskCase{"ShortScheme", "postgres://ann:s3cret@db:5433/a?sslmode=require", "postgres://ann:***@db:5433/a?sslmode=require"},
        MaskCase{"AtSignInPassword", "postgresql://ann:s3cret@x@db/a", "postgresql://ann:***@db/a"},
        MaskCase{"PasswordParameter", "postgresql://db/a?sslmode=verify-full&password=s3cret&application_name=v", "postgresql://db/a?sslmode=verify-full&password=***&application_name=v"},
        MaskCase{"BothPlaces", "postgresql://ann:s3cret@db/a?PASSWORD=s3cret", "postgresql://ann:***@db/a?PASSWORD=***"},
        MaskCase{"NoPassword", "postgresql://ann@db/a?sslmode=require", "postgresql://ann@db/a?sslmode=require"},
        MaskCase{"SocketHost", "postgresql:///a?host=/run/pg", "postgresql:///a?host=/run/pg"},
        MaskCase{"PathUnchanged", "/home/ann:x@y/archive.sqlite3", "/home/ann:x@y/archive.sqlite3"},
        MaskCase{"UpperCaseScheme", "POSTGRESQL://ann:s3cret@db/a", "POSTGRESQL://ann:***@db/a"},
        MaskCase{"QuestionMarkInPassword", "postgresql://ann:s3c?ret@db/a", "postgresql://ann:***@db/a"},
        MaskCase{"EncodedParameterName", "postgresql://db/a?pass%77ord=s3cret&x=1", "postgresql://db/a?pass%77ord=***&x=1"},
        MaskCase{"AtSignInParameter", "postgresql://db?password=s3cret@x/a", "postgresql://db?password=***"},
        MaskCase{"LeadingBlank", " postgresql://ann:s3cret@db/a", " postgresql://ann:***@db/a"},
        MaskCase{"OtherScheme", "postgresq://ann:s3cret@db/a", "postgresq://ann:***@db/a"},
        MaskCase{"ConnectionString", "host=db password=s3cret user=ann", "host=db password=*** user=ann"},
        MaskCase{"QuotedConnectionString", "password = 's3 \\'cret' host=db", "password = *** host=db"}),
    [](const testing::TestParamInfo<MaskCase>& p) { return std::string(p.param.Name); });

struct ParseCase {
    const char* Name;
    std::string Address;
    bool Taken;
    ArchiveStore Store;
    std::string Target;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, TellsTheStoreOrRefusesWhatIsNoFileName)
{
    const ParseCase& c = GetParam();
    ArchiveStore store = ArchiveStore::Sqlite;
    std::string target;
    std::string error;
    ASSERT_EQ(ParseArchiveAddress(c.Address, store, target, error), c.Taken) << error;
    if (!c.Taken) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(store, c.Store);
    EXPECT_EQ(target, c.Target);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ParseTest,
    ::testing::Values(
        ParseCase{"Url", "postgresql://h/db", true, ArchiveStore::Postgres, "postgresql://h/db"},
        // The client library knows the scheme in lower case only.
        ParseCase{"UpperCaseScheme", "POSTGRES://U:P@H/DB", true, ArchiveStore::Postgres, "postgres://U:P@H/DB"},
        ParseCase{"Path", "/a b/archive.sqlite3", true, ArchiveStore::Sqlite, "/a b/archive.sqlite3"},
        ParseCase{"PrefixedPathOfAnyName", "sqlite:host=x.sqlite3", true, ArchiveStore::Sqlite, "host=x.sqlite3"},
        ParseCase{"PathWithColonAndAt", "/home/ann:x@y/a.sqlite3", true, ArchiveStore::Sqlite, "/home/ann:x@y/a.sqlite3"},
        ParseCase{"EmptyPrefixedPath", "sqlite:", false, ArchiveStore::Sqlite, ""},
        ParseCase{"UrlAfterABlank", " postgresql://h/db", false, ArchiveStore::Sqlite, ""},
        ParseCase{"UrlAfterATab", "\tpostgres://h/db", false, ArchiveStore::Sqlite, ""},
        ParseCase{"ConnectionString", "host=h dbname=site", false, ArchiveStore::Sqlite, ""},
        ParseCase{"ConnectionStringWithBlanks", "  dbname = site", false, ArchiveStore::Sqlite, ""},
        ParseCase{"OtherScheme", "mysql://h/db", false, ArchiveStore::Sqlite, ""}),
    [](const testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.Name); });

bool HoldsSecret(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("s3cr3t") != std::string::npos;
}

// Every spelling of the password in these addresses begins with "S3cr3t".
struct SecretCase {
    const char* Name;
    std::string Address;
};

class SecretAddressTest : public ::testing::TestWithParam<SecretCase> {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = std::filesystem::temp_directory_path() / ("vantrel-address-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// The client library repeats what it was given in its errors; no message, and
// no folder made of an address that is no file name, shows the password.
TEST_P(SecretAddressTest, NoMessageAndNoFolderShowsThePassword)
{
    const SecretCase& c = GetParam();
    EXPECT_FALSE(HoldsSecret(MaskArchiveAddress(c.Address))) << MaskArchiveAddress(c.Address);
    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(c.Address, error);
    EXPECT_FALSE(archive);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(HoldsSecret(error)) << error;
    EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "something was made of " << MaskArchiveAddress(c.Address);
}

// No server listens in a folder that does not exist: each connection fails at once.
#define NO_SERVER "host=/nonexistent-vantrel-socket"

INSTANTIATE_TEST_SUITE_P(
    Urls, SecretAddressTest,
    ::testing::Values(
        SecretCase{"UnclosedIpv6Host", "postgresql://vt:S3cr3t!pw@[::1/vtdb"},
        SecretCase{"UpperCaseScheme", "POSTGRESQL://vt:S3cr3t!pw@[::1/vtdb"},
        SecretCase{"UpperCaseSchemeToAServer", "POSTGRESQL://vt:S3cr3t!pw@/vtdb?" NO_SERVER},
        SecretCase{"BadPercentEncoding", "postgresql://vt:S3cr3t%zzpw@localhost/vtdb"},
        SecretCase{"PercentEncodedNul", "postgresql://vt:S3cr3t%00pw@/vtdb?" NO_SERVER},
        SecretCase{"PercentEncodedPassword", "postgresql://vt:S3cr3t%21pw@[::1/vtdb"},
        SecretCase{"QuestionMarkInPassword", "postgresql://vt:S3cr3t?pw@[::1/vtdb"},
        SecretCase{"PasswordParameter", "postgresql://vt@/vtdb?" NO_SERVER "&password=S3cr3t%zzpw"},
        SecretCase{"EncodedPasswordParameterName", "postgresql://vt@/vtdb?pass%77ord=S3cr3t%zz&" NO_SERVER},
        SecretCase{"UpperCasePasswordParameter", "postgres://vt@[::1/vtdb?PASSWORD=S3cr3t"},
        SecretCase{"LeadingBlank", " postgresql://vt:S3cr3t!pw@localhost/vtdb"},
        SecretCase{"OtherScheme", "postgresq://vt:S3cr3t!pw@localhost/vtdb"},
        SecretCase{"ConnectionString", NO_SERVER " user=vt password=S3cr3t!pw dbname=vtdb"},
        SecretCase{"QuotedConnectionString", "password='S3cr3t \\' pw' " NO_SERVER}),
    [](const testing::TestParamInfo<SecretCase>& p) { return std::string(p.param.Name); });

#undef NO_SERVER

struct SecretTextCase {
    const char* Name;
    std::string Text;
    std::string Address;
};

class SecretTextTest : public ::testing::TestWithParam<SecretTextCase> {};

TEST_P(SecretTextTest, MasksEverySpellingOfThePassword)
{
    const SecretTextCase& c = GetParam();
    const std::string masked = MaskArchiveSecrets(c.Text, c.Address);
    EXPECT_FALSE(HoldsSecret(masked)) << masked;
    EXPECT_NE(masked.find("***"), std::string::npos) << masked;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecretTextTest,
    ::testing::Values(
        SecretTextCase{"WholeAddress", "bad URI: \"postgresql://vt:S3cr3t@[::1/db\"", "postgresql://vt:S3cr3t@[::1/db"},
        SecretTextCase{"AddressWithOtherCaseScheme", "in \"postgresql://vt:S3cr3t@h/db\"", "POSTGRESQL://vt:S3cr3t@h/db"},
        SecretTextCase{"DecodedPassword", "no access with S3cr3t!pw", "postgresql://vt:S3cr3t%21pw@h/db"},
        SecretTextCase{"RawToken", "invalid token: \"S3cr3t%zz\"", "postgresql://h/db?password=S3cr3t%zz"},
        SecretTextCase{"UnquotedValue", "no access with S3cr3t pw", "host=h password='S3cr3t pw'"},
        SecretTextCase{"PartOfTheAddress", "invalid option \"POSTGRESQL://vt:S3cr3t@h/db?host\"",
                       "POSTGRESQL://vt:S3cr3t@h/db?host=/x"}),
    [](const testing::TestParamInfo<SecretTextCase>& p) { return std::string(p.param.Name); });

} // namespace
