/*
 * Checks the per-type-code lookups against one table of rows: model name, one- or two-byte
 * readings, scaling, humidity and carbon monoxide families, first set-up page, settings write
 * length and reading block size.
 */
#include "logger/logger_types.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggerTypes, TableAndGroups)
{
    struct Row {
        int Code;
        const char* Model;
        bool TwoByte, Scaled, Humidity, Co;
        int Page;
        std::size_t Write, Block;
    };
    // Codes 0, 20 and 255 have no entry of their own and fall back to the generic "USB" model with
    // one-byte readings. Code 130 answers like 4 and 6 in every column. Code 1 alone reads in
    // 64-byte blocks.
    const Row rows[] = {
        {1, "VT-USB-T", false, false, false, false, 1, 64, 64},
        {2, "VT-USB-T", false, false, false, false, 1, 64, 512},
        {3, "VT-USB-TH", false, false, true, false, 1, 64, 512},
        {4, "VT-USB-V", true, true, false, false, 8, 256, 512},
        {5, "VT-USB-I", true, true, false, false, 8, 256, 512},
        {6, "VT-USB-V", true, true, false, false, 8, 256, 512},
        {7, "VT-USB-I", true, true, false, false, 8, 256, 512},
        {8, "VT-USB-TL", true, false, false, false, 11, 256, 512},
        {9, "VT-USB-G", true, false, false, true, 14, 256, 512},
        {10, "VT-USB-K", true, false, false, false, 16, 256, 512},
        {11, "VT-USB-GH", true, false, false, true, 14, 256, 512},
        {12, "VT-USB-THD", false, false, true, false, 1, 64, 512},
        {13, "VT-USB-THP", false, false, true, false, 1, 64, 512},
        {130, "VT-USB-V", true, true, false, false, 8, 256, 512},
        {20, "USB", false, false, false, false, 1, 64, 512},
        {0, "USB", false, false, false, false, 1, 64, 512},
        {255, "USB", false, false, false, false, 1, 64, 512},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Code);
        EXPECT_EQ(ModelName(r.Code), r.Model);
        EXPECT_EQ(IsTwoByteType(r.Code), r.TwoByte);
        EXPECT_EQ(IsScaledType(r.Code), r.Scaled);
        EXPECT_EQ(IsHumidityType(r.Code), r.Humidity);
        EXPECT_EQ(IsCoType(r.Code), r.Co);
        EXPECT_EQ(FirstSetupPage(r.Code), r.Page);
        EXPECT_EQ(SettingsWriteLength(r.Code), r.Write);
        EXPECT_EQ(ReadingBlockSize(r.Code), r.Block);
        // Reading width follows the two-byte column, and a humidity logger stores two entries per
        // reading, so neither needs a column of its own.
        EXPECT_EQ(ReadingWidth(r.Code), r.TwoByte ? 2u : 1u);
        EXPECT_EQ(EntriesPerReading(r.Code), r.Humidity ? 2u : 1u);
    }
    // Code 130 is the only one here with stored alarm text, which sets it apart from 4.
    EXPECT_TRUE(IsStoredAlarmTextType(130));
    EXPECT_FALSE(IsStoredAlarmTextType(4));
}

} // namespace
