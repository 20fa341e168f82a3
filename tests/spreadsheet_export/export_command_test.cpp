// "vantrel export": the workbook from the command line, its refusals and exit codes.

#include "cli/vantrel_tool.h"
#include "workbook_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kFile = "Fridge,Time,Celsius(\xB0" "C),Serial Number\r\n"
                          "1,06/25/2009 10:00:00,4.5,000000042\r\n"
                          "2,06/25/2009 10:10:00,SUSPEND\r\n";

struct ToolRun {
    int Code;
    std::string Out;
    std::string Err;
};

class VantrelExport : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vantrel-export-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static ToolRun Vantrel(std::vector<std::string> args, bool onTerminal = false)
    {
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{out, err};
        context.ErrIsTerminal = onTerminal;
        const int code = RunVantrel(std::move(args), context);
        return {code, out.str(), err.str()};
    }

    fs::path dir_;
};

TEST_F(VantrelExport, WritesTheWorkbook)
{
    const std::string out = (dir_ / "fridge.xlsx").string();
    const ToolRun run = Vantrel({"export", Write("fridge.txt", kFile), "-o", out});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "Saved 2 readings and 1 chart to " + out + "\n");
    EXPECT_EQ(run.Err, "");
    const WorkbookDump book = ReadWorkbook(out);
    EXPECT_EQ(book.Order, (std::vector<std::string>{"Data", "Chart1"}));
    EXPECT_EQ(book.At("A1").Value, "Fridge");
    EXPECT_EQ(book.At("C2").Value, "4.5");
    EXPECT_EQ(book.At("C3").Value, "SUSPEND");
}

TEST_F(VantrelExport, ReplacesAFileOnlyWithForce)
{
    const std::string file = Write("fridge.txt", kFile);
    const std::string out = Write("fridge.xlsx", "precious");
    const ToolRun refused = Vantrel({"export", file, "--output", out});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Err, "vantrel: " + out + " already exists; add --force to replace it.\n");
    EXPECT_EQ(Read("fridge.xlsx"), "precious");

    const ToolRun forced = Vantrel({"export", "--force", file, "-o", out});
    EXPECT_EQ(forced.Code, 0) << forced.Err;
    EXPECT_EQ(ReadWorkbook(out).At("A1").Value, "Fridge");
}

TEST_F(VantrelExport, RejectedFileGetsTheReadersMessageAndNoWorkbook)
{
    const ToolRun invalid = Vantrel({"export", Write("h.txt", "Fridge,Time,Celsius(\xB0" "C)\r\n"), "-o",
                                     (dir_ / "h.xlsx").string()});
    EXPECT_EQ(invalid.Code, 1);
    EXPECT_EQ(invalid.Err, "vantrel: " + (dir_ / "h.txt").string() + ": not a valid download file\n");
    const ToolRun missing = Vantrel({"export", (dir_ / "gone.txt").string(), "-o", (dir_ / "g.xlsx").string()});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "vantrel: " + (dir_ / "gone.txt").string() + ": cannot open: No such file or directory\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(VantrelExport, UnwritableDestinationIsReported)
{
    const ToolRun run = Vantrel({"export", Write("fridge.txt", kFile), "-o", (dir_ / "no" / "x.xlsx").string()});
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Err.find("vantrel: "), std::string::npos);
    EXPECT_EQ(run.Err.find("--force"), std::string::npos);
}

// On a terminal the progress line is ended before the reason a long export
// failed, which otherwise ran on after "Exporting readings: 2048 of 3000".
TEST_F(VantrelExport, AFailureAfterProgressStartsALineOfItsOwn)
{
    std::ostringstream file;
    file << "Long,Time,Celsius(\xB0" "C),Serial Number\r\n";
    for (int k = 1; k <= 3000; ++k)
        file << k << ",06/25/2009 " << (10 + k / 3600) << ':' << (k / 60 % 60 < 10 ? "0" : "") << k / 60 % 60 << ':'
             << (k % 60 < 10 ? "0" : "") << k % 60 << ",4.5" << (k == 1 ? ",000000042" : "") << "\r\n";
    const ToolRun run =
        Vantrel({"export", Write("long.txt", file.str()), "-o", (dir_ / "no" / "x.xlsx").string()}, true);
    EXPECT_EQ(run.Code, 1);
    ASSERT_NE(run.Err.find("Exporting readings: 2048 of 3000"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("2048 of 3000\nvantrel: "), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.back(), '\n');
}

TEST_F(VantrelExport, WrongCommandLineIsAUsageError)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export"}, {"export", "a.txt"}, {"export", "-o", "a.xlsx"}, {"export", "a.txt", "b.txt", "-o", "c.xlsx"},
             {"export", "a.txt", "-o", "c.xlsx", "--json"}}) {
        const ToolRun run = Vantrel(args);
        EXPECT_EQ(run.Code, 2) << testing::PrintToString(args);
        EXPECT_NE(run.Err.find("Try 'vantrel --help'"), std::string::npos);
    }
}

} // namespace
