// Which archive a program uses, and how its address is shown.

#include "archive/archive_address.h"

#include <gtest/gtest.h>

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
        MaskCase{"PathUnchanged", "/home/ann:x@y/archive.sqlite3", "/home/ann:x@y/archive.sqlite3"}),
    [](const testing::TestParamInfo<MaskCase>& p) { return std::string(p.param.Name); });

} // namespace
