// "vantrel inspect" is the documented way to check a file: a refused file is
// named with the line and the reason.

#include "cli/vantrel_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The hex escape is split from the following "C" because C is a hex digit and would otherwise be
// read into the escape; the header names six fields, the last being the serial number.
const std::string kHeader = "Fridge,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n";
// Only the first reading carries the serial-number field, six fields in all; later readings such
// as kLine2 have five, which is the count the TooFewFields case expects.
const std::string kLine1 = "1,06/15/2009 23:55:00,21.5,30.0,10.0,000000042\r\n";
const std::string kLine2 = "2,06/16/2009 00:05:00,21.5,30.0,10.0\r\n";

struct RefusedFile {
    const char* Name;
    std::string Bytes;
    std::string Detail; // after "FILE: "
};

// Google Test calls this when it prints a parameter, so a failing case shows its name instead of
// the raw bytes of the struct.
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.Name; }

class InspectRefusal : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(InspectRefusal, SaysWhereAndWhyAfterTheMessage)
{
    const RefusedFile& c = GetParam();
    // The process id and the case name keep each case's file apart from the other cases and from
    // other runs of the test binary at the same time.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vantrel-refused-" + std::to_string(::getpid()) + "-" + c.Name + ".txt");
    // Binary mode writes the \r\n endings and any zero bytes unchanged.
    std::ofstream(path, std::ios::binary) << c.Bytes;
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err};
    const int code = RunVantrel({"inspect", path.string()}, context);
    std::filesystem::remove(path);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "vantrel: " + path.string() + ": not a valid download file: " + c.Detail + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    SmallFiles, InspectRefusal,
    ::testing::Values(
        RefusedFile{"EmptyFile", "", "line 1: no header: the file is empty"},
        RefusedFile{"BlankHeader", "\r\n" + kLine1 + kLine2, "line 1: no header: the first line is blank"},
        RefusedFile{"HeaderOfOneField", "Fridge\r\n" + kLine1 + kLine2, "line 1: the header has fewer than two fields"},
        RefusedFile{"HeaderAlone", kHeader, "line 2: no readings: the file ends after its header"},
        RefusedFile{"BlankFirstReading", kHeader + "\r\n" + kLine2, "line 2: a blank line"},
        RefusedFile{"ShortTimeStamp", kHeader + "1,6/15/2009 23:55:00,21.5,30.0,10.0\r\n" + kLine2,
                    "line 2: the time stamp \"6/15/2009 23:55:00\" is not 19 characters"},
        RefusedFile{"TimeStampThatIsNoDate", kHeader + kLine1 + "2,13/16/2009 00:05:00,21.5,30.0,10.0\r\n",
                    "line 3: the time stamp \"13/16/2009 00:05:00\" is not a date and time"},
        RefusedFile{"TooFewFields", kHeader + kLine1 + kLine2 + "3,06/16/2009 00:15:00,21.5,30.0\r\n",
                    "line 4: too few fields: 4 where the header announces 5"},
        RefusedFile{"BlankLineInTheMiddle", kHeader + kLine1 + kLine2 + "\r\n" + kLine2, "line 4: a blank line"},
        RefusedFile{"PictureFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0", 20),
                    "line 1: the header has fewer than two fields"},
        RefusedFile{"BinaryDataAfterTheReadings", kHeader + kLine1 + kLine2 + std::string("\x01\x02\0\x7f", 4) + "\r\n",
                    "line 4: binary data, not a line of text"}),
    [](const ::testing::TestParamInfo<RefusedFile>& param) { return param.param.Name; });

} // namespace
