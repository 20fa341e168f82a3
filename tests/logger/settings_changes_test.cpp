/*
 * Checks DescribeSettingsChanges and SampleIntervalWords. DescribeSettingsChanges compares two
 * LoggerSettings and returns one line for each user-chosen field that differs, giving old and new
 * values in the logger's own units. The helpers build typical temperature, carbon monoxide and
 * pressure set-ups. Each case copies one, applies a change, and compares the lines in the order
 * the describer emits them.
 */
#include "logger/settings_changes.h"

#include "logger/logger.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

namespace {

// A temperature logger in Celsius as the name page leaves it: raw x 0.5 - 40.
LoggerSettings Temperature(int type = 1)
{
    // Gain 0.5 and offset -40 turn raw 96 into 8.0 and raw 84 into 2.0 degrees.
    LoggerSettings s;
    s.SetTypeCode(static_cast<std::uint8_t>(type));
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetLoggerName("Fridge 1");
    s.SetSampleInterval(60);
    s.SetHighAlarmRaw(96); // 8.0 °C
    s.SetLowAlarmRaw(84);  // 2.0 °C
    s.SetHighAlarmEnabled(true);
    s.SetLowAlarmEnabled(true);
    // The year is held as two digits; 26 is described as 2026.
    s.SetStartYear(26);
    s.SetStartMonth(6);
    s.SetStartDay(15);
    s.SetStartHour(14);
    s.SetStartMinute(30);
    return s;
}

LoggerSettings CarbonMonoxide()
{
    LoggerSettings s;
    // Type 9 uses two-byte alarm levels, so 1001 fits. With gain 1 the raw values read directly as
    // ppm, and its low alarm is described as the warning level.
    s.SetTypeCode(9);
    s.SetCalGain(1.0f);
    s.SetCalOffset(0.0f);
    s.SetLoggerName("Boiler");
    s.SetSampleInterval(10);
    s.SetHighAlarmRaw(1001);
    s.SetLowAlarmRaw(50);
    s.SetLowAlarmEnabled(true);
    s.SetSounderEnabled(true);
    return s;
}

// A pressure logger as the pressure page writes it: Pascal, high range, no zero adjustment.
LoggerSettings Pressure()
{
    LoggerSettings s;
    s.SetTypeCode(6);
    // The gain spreads 2.4 over the full-scale raw count.
    s.SetCalGain(2.4f / kFullScaleRaw);
    s.SetCalOffset(0.0f);
    s.SetInputRangeFactor(1.0f);
    s.SetLoggerName("Room 4");
    s.SetSampleInterval(10);
    // Unit options 0x01 is what the description calls Pascal on the high range.
    s.SetUnitOptions(0x01);
    s.SetUnitsText("PA");
    s.SetInputPoint1Text("1.0");
    s.SetOutputPoint1Text("0");
    s.SetInputPoint2Text("1.7");
    s.SetOutputPoint2Text("300.0");
    s.SetHighAlarmText("600.00");
    s.SetLowAlarmText("0.0");
    return s;
}

// Change edits a copy of Before, and Expected holds the lines DescribeSettingsChanges must return,
// in order.
struct Case {
    const char* What;
    LoggerSettings Before;
    std::function<void(LoggerSettings&)> Change;
    std::vector<std::string> Expected;
};

} // namespace

TEST(SettingsChanges, NamesEachChangedFieldInTheLoggersUnits)
{
    const std::vector<Case> cases{
        {"nothing changed", Temperature(), [](LoggerSettings&) {}, {}},
        {"name", Temperature(), [](LoggerSettings& s) { s.SetLoggerName("Fridge 2"); },
         {"Name: \"Fridge 1\" -> \"Fridge 2\""}},
        {"high alarm level", Temperature(), [](LoggerSettings& s) { s.SetHighAlarmRaw(100); },
         {"High alarm: 8.0 \xC2\xB0" "C -> 10.0 \xC2\xB0" "C"}},
        {"low alarm off and held high", Temperature(),
         [](LoggerSettings& s) {
             // Lines follow the describer's field order, not the order of the edits: the high
             // alarm hold comes before the low alarm, and a disabled level reads "Disabled"
             // instead of a value.
             s.SetLowAlarmEnabled(false);
             s.SetHighAlarmHold(true);
         },
         {"High alarm hold: off -> on", "Low alarm: 2.0 \xC2\xB0" "C -> Disabled"}},
        {"scale to Fahrenheit moves the levels with it", Temperature(),
         [](LoggerSettings& s) {
             // With gain 1 and offset -40, raw 86 is 46 and raw 76 is 36, and the old levels stay
             // in Celsius while the new ones are in Fahrenheit.
             s.SetUnitOptions(1);
             s.SetCalGain(1.0f);
             s.SetCalOffset(-40.0f);
             s.SetHighAlarmRaw(86); // 46 °F
             s.SetLowAlarmRaw(76);  // 36 °F
         },
         {"Scale: Celsius -> Fahrenheit", "High alarm: 8.0 \xC2\xB0" "C -> 46.0 \xC2\xB0" "F",
          "Low alarm: 2.0 \xC2\xB0" "C -> 36.0 \xC2\xB0" "F"}},
        {"interval", Temperature(), [](LoggerSettings& s) { s.SetSampleInterval(21600); },
         {"Interval: 1 Minute -> 6 Hours"}},
        {"display, when full, push-button start", Temperature(12),
         [](LoggerSettings& s) {
             // A timed display is described as on for 30 seconds after a button press.
             s.SetDisplayTimed(true);
             s.SetOverwriteWhenFull(true);
             s.SetPushButtonStart(true);
         },
         {"Display: LCD Off -> LCD On for 30 seconds after button press",
          "When full: Stop logging -> Overwrite the oldest readings", "Start mode: Immediate -> Push button"}},
        {"delayed start and its time", Temperature(),
         [](LoggerSettings& s) {
             // A nonzero delay turns the start mode to Delayed and brings a start time line; the
             // hour moves from 14 to 15.
             s.SetStartDelay(3600);
             s.SetStartHour(15);
         },
         {"Start mode: Immediate -> Delayed", "Start time: 2026-06-15 14:30:00 -> 2026-06-15 15:30:00"}},
        {"humidity levels", Temperature(3),
         [](LoggerSettings& s) {
             s.SetRhHighAlarmEnabled(true);
             // Humidity raw 160 in half percent steps is 80.0 %rh.
             s.SetRhHighAlarmRaw(160);
             s.SetRhLowAlarmHold(true);
         },
         {"Humidity high alarm: Disabled -> 80.0 %rh", "Humidity low alarm hold: off -> on"}},
        {"carbon monoxide warning", CarbonMonoxide(),
         [](LoggerSettings& s) {
             // For type 9 the low alarm is the warning level: raw 35 at gain 1 is 35.0 ppm.
             s.SetLowAlarmRaw(35);
             s.SetLowAlarmHold(true);
             s.SetSounderEnabled(false);
         },
         {"Warning level: 50.0 ppm -> 35.0 ppm", "Warning hold: off -> on", "Sounder: on -> off"}},
        {"carbon monoxide warning switched off", CarbonMonoxide(),
         [](LoggerSettings& s) { s.SetLowAlarmEnabled(false); }, {"Warning level: 50.0 ppm -> Disabled"}},
        {"pressure units, range and zero", Pressure(),
         [](LoggerSettings& s) {
             // 0x31 is described as Inch WC on the low range. Input point 1 drops from 1.0 to
             // 0.875, matching the zero adjust of -0.125 in the expected line.
             s.SetUnitOptions(0x31);
             s.SetUnitsText("Inches");
             s.SetInputPoint1Text("0.875");
             s.SetOutputPoint2Text("0.25");
             s.SetInputPoint2Text("1.575");
         },
         {"Scale: PA -> Inches", "Pressure units: Pascal -> Inch WC", "Pressure range: High -> Low",
          "Zero adjust: 0.000 -> -0.125"}},
        {"pressure alarm LEDs", Pressure(), [](LoggerSettings& s) { s.SetLedsDisabled(true); },
         {"Alarm LEDs: on -> off"}},
    };
    for (const Case& c : cases) {
        // Before stays untouched, so the two set-ups can be compared.
        LoggerSettings after = c.Before;
        c.Change(after);
        EXPECT_EQ(DescribeSettingsChanges(c.Before, after), c.Expected) << c.What;
    }
}

TEST(SettingsChanges, FieldsOutsideTheUsersChoiceAreNotChanges)
{
    // What the logger itself keeps (count, flags of its state, calibration) is not a set-up's change.
    const LoggerSettings before = Temperature();
    LoggerSettings after = before;
    // Each of these differs from before, yet none may appear in the description.
    after.SetReadingCount(500);
    after.SetLogging(true);
    after.SetStatusFlags(after.StatusFlags() | status_flag::UndownloadedData | status_flag::BatteryLow);
    after.SetWrapCount(2);
    EXPECT_TRUE(DescribeSettingsChanges(before, after).empty());
}

TEST(SettingsChanges, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale may return null; falling back to "C" leaves a name to restore.
    const std::string saved = previous ? previous : "C";
    // Skipped rather than failed where the German locale is missing.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    const LoggerSettings before = Temperature();
    LoggerSettings after = before;
    // Raw 97 gives 97 x 0.5 - 40 = 8.5, which must still print with a point under a comma locale.
    after.SetHighAlarmRaw(97);
    const auto lines = DescribeSettingsChanges(before, after);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(lines, std::vector<std::string>{"High alarm: 8.0 \xC2\xB0" "C -> 8.5 \xC2\xB0" "C"});
}

TEST(SettingsChanges, IntervalWords)
{
    // Whole minutes and hours switch the unit, and 1 takes the singular. 90 seconds is not a whole
    // minute, so it stays in seconds.
    const std::vector<std::pair<int, std::string>> cases{
        {1, "1 Second"},   {10, "10 Seconds"}, {60, "1 Minute"},   {300, "5 Minutes"},
        {3600, "1 Hour"},  {43200, "12 Hours"}, {90, "90 Seconds"}, {0, "0 Seconds"},
    };
    for (const auto& [seconds, words] : cases)
        EXPECT_EQ(SampleIntervalWords(seconds), words) << seconds;
}
