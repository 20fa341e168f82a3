// What each kind of field becomes in the worksheet.

#include "spreadsheet_export/cell_value.h"

#include <gtest/gtest.h>

namespace {

using Kind = CellValue::Kind;

struct FieldCase {
    const char* Name;
    const char* Field;
    Kind Type;
    double Number;
    const char* Format;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.Name << " \"" << c.Field << '"'; }

class DataCellValueTest : public testing::TestWithParam<FieldCase> {};

TEST_P(DataCellValueTest, TypesTheField)
{
    const FieldCase c = GetParam();
    const CellValue cell = DataCellValue(c.Field);
    EXPECT_EQ(cell.Type, c.Type);
    if (c.Type == Kind::Number) {
        EXPECT_DOUBLE_EQ(cell.Number, c.Number);
    }
    if (c.Type != Kind::Text && c.Type != Kind::Blank) {
        EXPECT_EQ(cell.Format, c.Format);
    }
    if (c.Type == Kind::Text) {
        EXPECT_EQ(cell.Text, c.Field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DataCellValueTest,
    testing::Values(FieldCase{"ReadingNumber", "17", Kind::Number, 17, ""},
                    FieldCase{"OneDecimal", "21.5", Kind::Number, 21.5, "0.0"},
                    FieldCase{"Negative", "-12.50", Kind::Number, -12.5, "0.00"},
                    FieldCase{"PressureFraction", ".125", Kind::Number, 0.125, "0.000"},
                    FieldCase{"PlusSign", "+3", Kind::Number, 3, ""},
                    FieldCase{"SerialKeepsItsZeros", "000000042", Kind::Number, 42, "000000000"},
                    FieldCase{"Exponent", "1.5e3", Kind::Number, 1500, ""},
                    FieldCase{"TimeStamp", "06/15/2009 23:55:00", Kind::DateTime, 0, "mm/dd/yyyy hh:mm:ss"},
                    FieldCase{"ExpiryDate", "02/29/2012", Kind::DateTime, 0, "mm/dd/yyyy"},
                    FieldCase{"Empty", "", Kind::Blank, 0, ""},
                    FieldCase{"Suspend", "SUSPEND", Kind::Text, 0, ""},
                    FieldCase{"Yes", "Yes", Kind::Text, 0, ""},
                    FieldCase{"Formula", "=1+1", Kind::Text, 0, ""},
                    FieldCase{"AtSign", "@SUM(A1)", Kind::Text, 0, ""},
                    FieldCase{"Blanks", " 21.5", Kind::Text, 0, ""},
                    FieldCase{"Infinity", "inf", Kind::Text, 0, ""},
                    FieldCase{"TooLargeForADouble", "1e999", Kind::Text, 0, ""},
                    FieldCase{"MoreDigitsThanADoubleKeeps", "1234567890123456", Kind::Text, 0, ""},
                    FieldCase{"LoneSign", "-", Kind::Text, 0, ""},
                    FieldCase{"NoDayThirtyFirst", "04/31/2009 10:00:00", Kind::Text, 0, ""},
                    FieldCase{"NotALeapYear", "02/29/2100", Kind::Text, 0, ""},
                    FieldCase{"BeforeSpreadsheetDates", "12/31/1899", Kind::Text, 0, ""},
                    FieldCase{"HourOutOfRange", "06/15/2009 24:00:00", Kind::Text, 0, ""},
                    FieldCase{"DayFirstOrder", "15/06/2009 10:00:00", Kind::Text, 0, ""}),
    [](const testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.Name); });

TEST(DataCellValue, TimeStampKeepsEveryField)
{
    const CellValue cell = DataCellValue("12/31/2008 23:59:58");
    ASSERT_EQ(cell.Type, Kind::DateTime);
    EXPECT_TRUE(cell.HasTimeOfDay);
    EXPECT_EQ(cell.Time, (CalendarTime{2008, 12, 31, 23, 59, 58}));
}

} // namespace
