// The PostgreSQL store is a module opened when a PostgreSQL archive is named:
// where it is looked for, and what a user is told when it is missing or broken.

#include "archive/archive.h"
#include "archive/postgres_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets the module variable for one test and puts back what was there.
class ModuleVariable {
public:
    explicit ModuleVariable(const std::string& value)
    {
        if (const char* old = std::getenv(kPostgresModuleVariable))
            old_ = old;
        setenv(kPostgresModuleVariable, value.c_str(), 1);
    }
    ~ModuleVariable()
    {
        if (old_)
            setenv(kPostgresModuleVariable, old_->c_str(), 1);
        else
            unsetenv(kPostgresModuleVariable);
    }
    ModuleVariable(const ModuleVariable&) = delete;
    ModuleVariable& operator=(const ModuleVariable&) = delete;

private:
    std::optional<std::string> old_;
};

fs::path ScratchFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("vantrel-postgres-module-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Port 1 of this computer takes no connection: refused at once.
constexpr const char* kUnreachable = "postgresql://clerk:s3cret@127.0.0.1:1/archive?connect_timeout=2";

std::string OpenError(const std::string& address)
{
    std::string error;
    EXPECT_EQ(OpenArchive(address, error, ArchiveOpenMode::Existing), nullptr);
    return error;
}

} // namespace

TEST(PostgresModule, IsLookedForBesideTheProgramThenInTheInstalledLibraryFolder)
{
    const std::vector<fs::path> found = PostgresModuleCandidates(nullptr, "/opt/site/bin");
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], fs::path("/opt/site/bin/libvantrel_postgres.so"));
    // The installed folder, found from the program's: normalised, under the
    // same prefix, and never the program's folder again.
    EXPECT_EQ(found[1].filename(), "libvantrel_postgres.so");
    EXPECT_EQ(found[1].parent_path().filename(), "vantrel");
    EXPECT_EQ(found[1], found[1].lexically_normal());
    EXPECT_TRUE(found[1].string().starts_with("/opt/site/")) << found[1];
    EXPECT_NE(found[1], found[0]);
    for (std::size_t i = 0; i < found.size(); ++i)
        for (std::size_t j = i + 1; j < found.size(); ++j)
            EXPECT_NE(found[i], found[j]) << "looked for twice: " << found[i];
}

TEST(PostgresModule, WithTheProgramsFolderUnknownOnlyTheInstalledFolderIsLeft)
{
    const std::vector<fs::path> found = PostgresModuleCandidates(nullptr, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].is_absolute()) << found[0];
    EXPECT_EQ(found[0].filename(), "libvantrel_postgres.so");
}

TEST(PostgresModule, TheVariableNamesTheOneFileLookedFor)
{
    struct Case {
        const char* variable;
        std::optional<fs::path> only; // none: the usual places
    };
    for (const Case& c : {Case{"/x/y/mine.so", fs::path("/x/y/mine.so")},
                          Case{"mine.so", fs::current_path() / "mine.so"}, Case{"", std::nullopt}}) {
        const std::vector<fs::path> found = PostgresModuleCandidates(c.variable, "/opt/site/bin");
        if (c.only) {
            EXPECT_EQ(found, std::vector<fs::path>{*c.only}) << c.variable;
        } else {
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found[0], fs::path("/opt/site/bin/libvantrel_postgres.so"));
        }
    }
}

TEST(PostgresModule, AMissingModuleIsAClearErrorThatNeverShowsThePassword)
{
    const fs::path folder = ScratchFolder("missing");
    const ModuleVariable variable((folder / "libvantrel_postgres.so").string());
    const std::string error = OpenError(kUnreachable);
    EXPECT_NE(error.find("cannot open the archive postgresql://clerk:***@127.0.0.1:1/archive"), std::string::npos)
        << error;
    EXPECT_NE(error.find("PostgreSQL archives need the module libvantrel_postgres.so: not found (looked in " +
                         folder.string() + ")"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

TEST(PostgresModule, AFileThatIsNoModuleIsRefusedWithTheLoadersReason)
{
    const fs::path module = ScratchFolder("broken") / "libvantrel_postgres.so";
    std::ofstream(module) << "not a library\n";
    const ModuleVariable variable(module.string());
    const std::string error = OpenError(kUnreachable);
    EXPECT_NE(error.find("PostgreSQL archives need the module " + module.string() + ": cannot load it ("),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

TEST(PostgresModule, TheBuildsModuleLoadsAndReachesTheClientLibrary)
{
    // Set by the test run to the module this build made.
    if (std::getenv(kPostgresModuleVariable) == nullptr)
        GTEST_SKIP() << kPostgresModuleVariable << " is not set: run through ctest";
    const std::string error = OpenError(kUnreachable);
    EXPECT_EQ(error.find("need the module"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot open the archive postgresql://clerk:***@127.0.0.1:1/archive?connect_timeout=2: "),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

TEST(PostgresModule, AnSqliteArchiveNeverLooksForTheModule)
{
    const fs::path folder = ScratchFolder("sqlite");
    const ModuleVariable variable((folder / "absent.so").string());
    std::string error;
    EXPECT_NE(OpenArchive((folder / "a.sqlite3").string(), error, ArchiveOpenMode::Create), nullptr) << error;
}
