/*
 * Tests how a CLogger turns raw readings into values and display texts and back. MakeLogger sets
 * the type code, unit options and calibration gain and offset. MakeScaled adds two user points and
 * calls RecomputeScaling, which fills ScaleFactor, ScaleOffset, DisplayStep, DisplayDecimals,
 * ScaleIncreasing and ScalingError. ValueToRaw and InputToRaw reset ScalingError and leave their
 * own code there, so the tests read it right after each call.
 */
#include "logger/logger.h"
#include "logger/logger_types.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// With the default gain 0.5 and offset -40, a calibrated reading is raw × 0.5 - 40, so raw 121
// gives 20.5 and raw 140 gives 30.0.
CLogger MakeLogger(int type, int unitOptions = 0, float gain = 0.5f, float offset = -40.0f)
{
    CLogger logger;
    logger.Settings.SetTypeCode(static_cast<std::uint8_t>(type));
    logger.Settings.SetUnitOptions(static_cast<std::uint8_t>(unitOptions));
    logger.Settings.SetCalGain(gain);
    logger.Settings.SetCalOffset(offset);
    return logger;
}

// A scaled logger with user points (x1 -> y1), (x2 -> y2) and the given full-scale input.
CLogger MakeScaled(const char* x1, const char* y1, const char* x2, const char* y2, double fullInput, int type = 4)
{
    // The gain is the full-scale input divided by kFullScaleRaw, with no offset, so raw 0 is input
    // 0 and raw kFullScaleRaw is fullInput.
    CLogger logger = MakeLogger(type, 0x01, static_cast<float>(fullInput / kFullScaleRaw), 0.0f);
    logger.Settings.SetInputRangeFactor(1.0f);
    logger.Settings.SetInputPoint1Text(x1);
    logger.Settings.SetOutputPoint1Text(y1);
    logger.Settings.SetInputPoint2Text(x2);
    logger.Settings.SetOutputPoint2Text(y2);
    logger.RecomputeScaling();
    return logger;
}

TEST(Conversions, ReadingTextsByType)
{
    struct Case {
        CLogger Logger;
        double Raw;
        const char* Text;
    };
    // For type 9 with gain 0.1, raw 26 is 2.6, rounded to the 0.5 step as 2.5 and then shown as
    // 0.0 for being under 3. Raw 32 is 3.2, rounded to 3.0. Raw 10 with offset -5 is -4, shown as
    // 0.0.
    const Case cases[] = {
        {MakeLogger(10, 0), 3600, "0.0"},      // 32 F is 0 C
        {MakeLogger(10, 0), 0, "-200.0"},      // -328 F
        {MakeLogger(10, 1), 3600, "32"},       // Fahrenheit: whole degrees
        {MakeLogger(10, 0), 3609, "0.5"},      // 0.5 C step
        {MakeLogger(9, 0, 0.1f, 0), 26, "0.0"},  // 2.6 ppm rounds to 2.5, below 3 shown as 0
        {MakeLogger(9, 0, 0.1f, 0), 32, "3.0"},  // 3.2 ppm rounds to 3.0
        {MakeLogger(11, 0, 0.1f, 0), 26, "2.5"}, // only type 9 drops low readings
        {MakeLogger(9, 0, 0.1f, -5.0f), 10, "0.0"}, // negative concentration shown as 0
        {MakeLogger(8, 0, 0.001f, 0), 1600, "22"},  // lite: whole degrees Celsius
        {MakeLogger(8, 1, 0.001f, 0), 1600, "72"},  // lite Fahrenheit: steps of 2
        {MakeLogger(1, 0), 121, "20.5"},            // calibrated: raw x 0.5 - 40, no step rounding
        {MakeLogger(1, 1, 1.0f, -40.0f), 140, "100.0"},
        {MakeLogger(20, 0), 80, "0.0"},             // unknown code: calibrated one-byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Logger.FormatReading(c.Raw), c.Text) << int(c.Logger.Settings.TypeCode()) << " raw " << c.Raw;
}

TEST(Conversions, RoundToStepHalvesAwayFromZero)
{
    const CLogger co = MakeLogger(11);
    // Type 11 rounds to steps of 0.5: -0.25 and 0.25 lie halfway and go away from zero, while 0.24
    // falls to 0.
    EXPECT_DOUBLE_EQ(co.RoundToStep(-0.25), -0.5);
    EXPECT_DOUBLE_EQ(co.RoundToStep(0.25), 0.5);
    EXPECT_DOUBLE_EQ(co.RoundToStep(0.24), 0.0);
    const CLogger t = MakeLogger(1);
    EXPECT_NEAR(t.RoundToStep(20.04), 20.0, 1e-5);
    EXPECT_FALSE(std::isnan(t.RoundToStep(1e308))) << "huge values must not overflow an integer";
}

TEST(Conversions, UserScaleAndDisplayStep)
{
    struct Case {
        double FullInput;
        float Step;
        int Decimals;
    };
    // Points 0 -> 0 and 10 -> 100 give a factor of 10 and no offset in every accepted case. A
    // full-scale input of 0.1001 cannot reach input point 10 and is refused, and the slope checks
    // are skipped for it.
    const Case cases[] = {{10.001, 0.1f, 1}, {1000.5, 10.0f, 0}, {20000, 100.0f, 0}, {0.1001, 0.001f, 3}};
    for (const Case& c : cases) {
        const CLogger logger = MakeScaled("0", "0", "10", "100", c.FullInput);
        SCOPED_TRACE(c.FullInput);
        EXPECT_EQ(logger.ScalingError, c.FullInput < 10 ? scaling_error::InputPoint2AboveFullScale : 0);
        if (logger.ScalingError != 0)
            continue;
        EXPECT_FLOAT_EQ(logger.ScaleFactor, 10.0f);
        EXPECT_FLOAT_EQ(logger.ScaleOffset, 0.0f);
        EXPECT_FLOAT_EQ(logger.DisplayStep, c.Step);
        EXPECT_EQ(logger.DisplayDecimals, c.Decimals);
        EXPECT_TRUE(logger.ScaleIncreasing);
    }
}

TEST(Conversions, InvertedScaleSwapsTheAlarmSlots)
{
    CLogger logger = MakeScaled("0", "100", "10", "0", 10.001);
    ASSERT_EQ(logger.ScalingError, 0);
    EXPECT_FALSE(logger.ScaleIncreasing);
    EXPECT_TRUE(logger.Settings.HasMode(mode_flag::ScaleInverted));
    // On a falling scale the smaller raw level is the upper value; it is kept at 56.
    logger.Settings.SetHighAlarmRaw(60000);
    logger.Settings.SetLowAlarmRaw(1000);
    EXPECT_DOUBLE_EQ(logger.GetHighAlarmValue(), logger.RawToValue(1000));
    EXPECT_DOUBLE_EQ(logger.GetLowAlarmValue(), logger.RawToValue(60000));
    EXPECT_LT(logger.GetLowAlarmValue(), logger.GetHighAlarmValue());

    // Rescaling to a rising scale clears the inverted bit again.
    logger.Settings.SetOutputPoint1Text("0");
    logger.Settings.SetOutputPoint2Text("100");
    logger.RecomputeScaling();
    EXPECT_TRUE(logger.ScaleIncreasing);
    EXPECT_FALSE(logger.Settings.HasMode(mode_flag::ScaleInverted));
}

TEST(Conversions, RecomputeScalingErrorsStopEarly)
{
    struct Case {
        const char *X1, *Y1, *X2, *Y2;
        int Error;
        bool SlopeComputed;
    };
    // Empty texts and equal points stop before a slope is computed, leaving factor 1 and offset 0.
    // Points outside 0..10.001 are found only after the slope, so the factor has already changed.
    // "5.0abc" reads as 5, equal to the first point.
    const Case cases[] = {
        {"0", "", "10", "100", scaling_error::OutputPoint1Empty, false},
        {"", "0", "10", "100", scaling_error::InputPoint1Empty, false},
        {"0", "0", "10", "", scaling_error::OutputPoint2Empty, false},
        {"0", "0", "", "100", scaling_error::InputPoint2Empty, false},
        {"5", "0", "5.0abc", "100", scaling_error::InputPointsEqual, false},
        {"0", "7", "10", "7", scaling_error::OutputPointsEqual, false},
        {"11", "0", "1", "100", scaling_error::InputPoint1AboveFullScale, true},
        {"-1", "0", "1", "100", scaling_error::InputPoint1Negative, true},
        {"1", "0", "12", "100", scaling_error::InputPoint2AboveFullScale, true},
        {"1", "0", "-2", "100", scaling_error::InputPoint2Negative, true},
    };
    for (const Case& c : cases) {
        CLogger logger = MakeLogger(4, 0x01, static_cast<float>(10.001 / kFullScaleRaw), 0);
        logger.Settings.SetInputRangeFactor(1.0f);
        // This stale step must be overwritten: every case, refused or not, ends with step 0.1 and
        // one decimal.
        logger.DisplayStep = 7.0f; // must be reset by the computation
        logger.Settings.SetInputPoint1Text(c.X1);
        logger.Settings.SetOutputPoint1Text(c.Y1);
        logger.Settings.SetInputPoint2Text(c.X2);
        logger.Settings.SetOutputPoint2Text(c.Y2);
        logger.RecomputeScaling();
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(logger.ScalingError, c.Error);
        EXPECT_FLOAT_EQ(logger.DisplayStep, 0.1f);
        EXPECT_EQ(logger.DisplayDecimals, 1);
        EXPECT_TRUE(logger.ScaleIncreasing);
        if (!c.SlopeComputed) {
            EXPECT_FLOAT_EQ(logger.ScaleFactor, 1.0f);
            EXPECT_FLOAT_EQ(logger.ScaleOffset, 0.0f);
        } else {
            EXPECT_NE(logger.ScaleFactor, 1.0f);
        }
    }

    CLogger noDefaults = MakeLogger(4, 0);
    // Unit options 0 with no point texts set end in NotFinite, not in one of the empty-text
    // errors.
    noDefaults.RecomputeScaling();
    EXPECT_EQ(noDefaults.ScalingError, scaling_error::NotFinite) << "all-zero default points";
}

TEST(Conversions, ValueToRawClampsAndReports)
{
    CLogger logger = MakeScaled("0", "0", "10", "100", 10.001);
    ASSERT_EQ(logger.ScalingError, 0);
    // Value 107 needs input 10.7, above the full-scale 10.001, so it is clamped to kFullScaleRaw.
    // Value -5 needs input -0.5 and is clamped to 0.
    EXPECT_EQ(logger.ValueToRaw(107.0), kFullScaleRaw);
    EXPECT_EQ(logger.ScalingError, scaling_error::RawAboveFullScale);
    EXPECT_EQ(logger.ValueToRaw(-5.0), 0);
    EXPECT_EQ(logger.ScalingError, scaling_error::NegativeInput);
    EXPECT_EQ(logger.InputToRaw(-0.5), 0);
    EXPECT_EQ(logger.ScalingError, scaling_error::NegativeInput);
    // Value 50 is input 5.0, and 5.0 × kFullScaleRaw / 10.001 rounds to 32733.
    EXPECT_EQ(logger.ValueToRaw(50.0), 32733);
    EXPECT_EQ(logger.ScalingError, 0) << "every call resets the error first";

    logger.Settings.SetCalOffset(1.0f);
    // With offset 1, input 0.5 lies below the offset, so the raw level would be negative and is
    // clamped to 0.
    EXPECT_EQ(logger.ValueToRaw(5.0), 0);
    EXPECT_EQ(logger.ScalingError, scaling_error::RawBelowZero);
}

TEST(Conversions, ValueAndRawRoundTripForEveryType)
{
    struct Case {
        CLogger Logger;
        int FirstRaw, LastRaw, Step;
    };
    // One-byte types are walked over every raw level; the wider ones in odd strides across the
    // range they use.
    const Case cases[] = {
        {MakeLogger(1), 0, 255, 1},
        {MakeLogger(3, 1, 1.0f, -40.0f), 0, 255, 1},
        {MakeLogger(13), 0, 255, 1},
        {MakeLogger(8, 0, 0.00003f, 0.0f), 20000, 90000, 97},
        {MakeLogger(9, 0, 0.05f, -2.0f), 40, 65000, 61},
        {MakeLogger(10, 0), 0, 30000, 7},
        {MakeLogger(10, 1), 0, 30000, 7},
        {MakeScaled("0", "0", "10", "100", 10.001), 0, 65472, 59},
        {MakeScaled("1", "-300", "1.7", "300", 2.4, 130), 27000, 48000, 31},
    };
    for (const Case& c : cases) {
        CLogger logger = c.Logger;
        for (int raw = c.FirstRaw; raw <= c.LastRaw; raw += c.Step) {
            const double value = logger.RawToValue(raw);
            ASSERT_EQ(logger.ValueToRaw(value), raw) << "type " << int(logger.Settings.TypeCode()) << " raw " << raw;
            ASSERT_EQ(logger.ScalingError, 0);
        }
    }
}

TEST(Conversions, AlarmTexts)
{
    CLogger t = MakeLogger(1);
    t.Settings.SetHighAlarmRaw(140); // 30.0 C
    t.Settings.SetLowAlarmRaw(100);  // 10.0 C
    EXPECT_EQ(t.FormatHighAlarm(), "30.0");
    EXPECT_EQ(t.FormatLowAlarm(), "10.0");

    CLogger stored = MakeScaled("1", "-300", "1.7", "300", 2.4, 130);
    // Stored alarm texts are returned as stored, so "-250" keeps no decimal.
    stored.Settings.SetHighAlarmText("250.0");
    stored.Settings.SetLowAlarmText("-250");
    EXPECT_EQ(stored.FormatHighAlarm(), "250.0");
    EXPECT_EQ(stored.FormatLowAlarm(), "-250");

    CLogger co = MakeLogger(9, 0, 0.1f, 0);
    // For type 9 with gain 0.1, raw 10010 is 1001.0 and raw 351 is 35.1, shown on the 0.5 step as
    // 35.0.
    co.Settings.SetHighAlarmRaw(10010);
    co.Settings.SetLowAlarmRaw(351);
    EXPECT_EQ(co.FormatHighAlarm(), "1001.0");
    EXPECT_EQ(co.FormatLowAlarm(), "35.0");

    CLogger volts = MakeScaled("0", "0", "10", "100", 10.001);
    volts.Settings.SetHighAlarmRaw(32733);
    EXPECT_EQ(volts.FormatHighAlarm(), "50.0");
}

TEST(Conversions, HumidityAndDewPoint)
{
    // Humidity raw is twice the percentage, rounded and capped at 255: 80 gives 160, raw 161 gives
    // 80.5, and 500 gives 255.
    EXPECT_EQ(CLogger::RhToRaw(50.25), 101); // 100.5 rounds away from zero
    EXPECT_EQ(CLogger::RhToRaw(80.0), 160);
    EXPECT_DOUBLE_EQ(CLogger::RhFromRaw(161), 80.5);
    EXPECT_EQ(CLogger::RhToRaw(500.0), 255);

    const CLogger celsius = MakeLogger(3, 0);
    EXPECT_NEAR(celsius.DewPoint(20.0, 50.0), 9.27, 0.01);
    const CLogger fahrenheit = MakeLogger(3, 1);
    // A Fahrenheit logger takes and returns degrees Fahrenheit: 68 F is 20 C, and the 9.27 C dew
    // point is about 48.7 F.
    EXPECT_NEAR(fahrenheit.DewPoint(68.0, 50.0), 9.27 * 1.8 + 32, 0.02);
}

TEST(Conversions, TextsKeepAPointUnderACommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text setlocale returns can be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates de_DE.UTF-8";
    const CLogger t = MakeLogger(1);
    const std::string text = t.FormatReading(121);
    CLogger scaled = MakeScaled("0,5", "0", "10", "100", 10.001);
    // The locale is put back before any expectation runs, so later tests keep the locale they had.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "20.5");
    // A comma is not a decimal separator in a scaling text: "0,5" reads as 0.
    EXPECT_FLOAT_EQ(scaled.ScaleFactor, 10.0f);
}

} // namespace
