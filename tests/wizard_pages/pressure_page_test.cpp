// The pressure loggers' one set-up page, driven offscreen in the real window
// against a simulated logger: what its Finish writes to the logger, what its
// refresh shows of the stored block, and the ways it stays.

#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "simulator/sim_factory.h"
#include "wizard_pages/numeric_edit.h"
#include "wizard_pages/pressure_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int kPressureType = 4;

class PressurePage : public testing::Test {
protected:
    // Plugs in a stopped pressure logger named "Duct 3", set up before without
    // a zero adjustment and changed by adjust, and opens its set-up page
    // through the main menu.
    void Open(const std::function<void(LoggerSettings&)>& adjust = {}, int typeCode = kPressureType)
    {
        LoggerSettings s = FactorySettings(typeCode, 4321, CAppHarness::kNow);
        s.SetLoggerName("Duct 3");
        s.SetInputPoint1Text("1.0");
        if (adjust)
            adjust(s);
        h.Attach(s);
        h.Start();
        before = h.State().Settings;
        static_cast<CVantrelUSBView&>(*h.App().Page(wizard_page::MainMenu)).SetupButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::VoltageName);
    }

    CSetupVoltageNameForm& Page()
    {
        return dynamic_cast<CSetupVoltageNameForm&>(*h.App().Page(wizard_page::VoltageName));
    }
    LoggerSettings OnLogger() { return h.State().Settings; }
    QWidget* FocusedControl() { return h.Frame().focusWidget(); }

    CAppHarness h;
    LoggerSettings before;
};

// The value in the page's unit of a raw level, under the scaling the block holds.
double ValueOf(LoggerSettings s, std::uint16_t raw)
{
    CLogger logger;
    logger.Settings = s;
    logger.RecomputeScaling();
    return logger.RawToValue(raw);
}

// ---- Finish over units, range and zero adjustment ----------------------------

struct FinishCase {
    const char* Label;
    bool InchWc;
    bool LowRange;
    bool ZeroTicked;
    const char* ZeroText;
    int RateRow;
    // What the logger holds afterwards.
    const char* Input1;
    const char* Input2;
    const char* Output2;
    const char* Units;
    std::uint16_t Interval;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.Label; }

class PressureFinish : public PressurePage, public testing::WithParamInterface<FinishCase> {};

TEST_P(PressureFinish, WritesScalingUnitsRateAndParkedAlarmsAndStartsAtOnce)
{
    const FinishCase& c = GetParam();
    // Whatever was stored before must give way: the other units and range, an
    // old zero adjustment, both alarms enabled, a push-button start.
    Open([&](LoggerSettings& s) {
        s.SetUnitOptions(static_cast<std::uint8_t>(0x41 | (c.InchWc ? 0x00 : 0x10) | (c.LowRange ? 0x00 : 0x20)));
        s.SetInputPoint1Text(c.ZeroTicked ? "1.0" : "1.200");
        s.SetHighAlarmEnabled(true);
        s.SetLowAlarmEnabled(true);
        s.SetPushButtonStart(true);
    });
    CSetupVoltageNameForm& page = Page();
    EXPECT_FALSE(page.BackButton()->isEnabled());
    EXPECT_EQ(page.NextButton()->text(), "&Finish");
    ASSERT_NE(page.ZeroAdjustBox()->isChecked(), c.ZeroTicked);

    (c.InchWc ? page.InchWcButton() : page.PascalButton())->click();
    (c.LowRange ? page.LowButton() : page.HighButton())->click();
    if (page.ZeroAdjustBox()->isChecked() != c.ZeroTicked)
        page.ZeroAdjustBox()->click();
    ASSERT_EQ(page.ZeroField()->isEnabled(), c.ZeroTicked);
    if (c.ZeroTicked)
        page.ZeroField()->setText(c.ZeroText);
    page.RateList()->setCurrentIndex(c.RateRow);
    page.NextButton()->click();

    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.shown.front().Text;
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::Summary);
    LoggerSettings s = OnLogger();
    EXPECT_EQ(s.GetInputPoint1Text(), c.Input1);
    EXPECT_EQ(s.GetOutputPoint1Text(), "0");
    EXPECT_EQ(s.GetInputPoint2Text(), c.Input2);
    EXPECT_EQ(s.GetOutputPoint2Text(), c.Output2);
    EXPECT_EQ(s.GetUnitsText(), c.Units);
    // Bit 0 set, bits 4 and 5 from the choices, the others kept.
    EXPECT_EQ(s.UnitOptions(), 0x41 | (c.InchWc ? 0x10 : 0) | (c.LowRange ? 0x20 : 0));
    EXPECT_EQ(s.SampleInterval(), c.Interval);
    EXPECT_EQ(s.GetLoggerName(), "Duct 3");

    // The alarms stand at what 2.4 volts and nothing read in the chosen unit,
    // and are both off.
    const double in1 = std::stod(c.Input1);
    const double in2 = std::stod(c.Input2);
    const double full = std::stod(c.Output2);
    const double high = (2.4 - in1) / (in2 - in1) * full;
    const double step = full / 1000.0;
    EXPECT_NEAR(ValueOf(s, s.HighAlarmRaw()), high, step);
    EXPECT_NEAR(std::stod(s.GetHighAlarmText()), high, step);
    EXPECT_LE(s.GetHighAlarmText().size(), 7u);
    EXPECT_NEAR(ValueOf(s, s.LowAlarmRaw()), 0.0, step);
    EXPECT_EQ(s.GetLowAlarmText(), "0.0");
    EXPECT_FALSE(s.HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_FALSE(s.HasStatus(status_flag::LowAlarmEnabled));

    // Started now, with no delay and not on the button.
    EXPECT_TRUE(s.IsLogging());
    EXPECT_EQ(s.StartDelay(), 0u);
    EXPECT_FALSE(s.HasMode(mode_flag::PushButtonStart));
    EXPECT_EQ(s.StartYear(), CAppHarness::kNow.Year - 2000);
    EXPECT_EQ(s.StartMonth(), CAppHarness::kNow.Month);
    EXPECT_EQ(s.StartDay(), CAppHarness::kNow.Day);
    EXPECT_EQ(s.StartHour(), CAppHarness::kNow.Hour);
}

INSTANTIATE_TEST_SUITE_P(
    UnitsRangeZero, PressureFinish,
    testing::Values(
        FinishCase{"PascalHighNoZero", false, false, false, "", 1, "1.0", "1.7", "300.0", "PA", 10},
        FinishCase{"PascalLowZeroAtTheLimit", false, true, true, "0.3", 0, "1.300", "2.000", "62.5", "PA", 1},
        FinishCase{"PascalHighZeroTickedAtNought", false, false, true, "0", 7, "1.000", "1.700", "300.0", "PA",
                   43200},
        FinishCase{"InchHighNoZero", true, false, false, "", 2, "1.0", "1.7", "1.00", "Inches", 60},
        FinishCase{"InchHighPositiveZero", true, false, true, "0.1", 3, "1.100", "1.800", "1.00", "Inches", 300},
        FinishCase{"InchLowNegativeZero", true, true, true, "-0.125", 5, "0.875", "1.575", "0.25", "Inches", 3600},
        FinishCase{"InchLowAtTheLowerLimit", true, true, true, "-0.3", 4, "0.700", "1.400", "0.25", "Inches",
                   1800}),
    [](const testing::TestParamInfo<FinishCase>& param) { return std::string(param.param.Label); });

// ---- Refresh from the stored block -------------------------------------------

struct RefreshCase {
    const char* StoredInput1;
    std::uint8_t UnitOptions;
    std::uint16_t Interval;
    bool Ticked;
    const char* Shown;
    bool InchWc;
    bool LowRange;
    int RateRow;
};

TEST_F(PressurePage, RefreshShowsTheStoredChoicesAndZeroAdjustment)
{
    const RefreshCase cases[] = {
        {"1.0005", 0x01, 60, false, "0.000", false, false, 2}, // within 0.0009 of none
        {"1.5", 0x31, 1, true, "0.300", true, true, 0},        // held to the limit
        {"0.875", 0x11, 30, true, "-0.125", true, false, 1},   // 30 s is not in the list
        {"0.2", 0x21, 43200, true, "-0.300", false, true, 7},
        {"", 0x01, 0, true, "-0.300", false, false, 1},        // no number reads as 0
        {"0.00", 0x00, 60, false, "0.000", false, false, 2},   // still on the factory voltage scaling
    };
    h.Start();
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.StoredInput1);
        LoggerSettings s = FactorySettings(kPressureType, 4321, CAppHarness::kNow);
        s.SetLoggerName("Duct 3");
        s.SetInputPoint1Text(c.StoredInput1);
        s.SetUnitOptions(c.UnitOptions);
        s.SetSampleInterval(c.Interval);
        h.Attach(s);
        h.App().ShowPage(wizard_page::MainMenu);
        static_cast<CVantrelUSBView&>(*h.App().Page(wizard_page::MainMenu)).SetupButton()->click();
        CSetupVoltageNameForm& page = Page();
        EXPECT_EQ(page.ZeroField()->text(), c.Shown);
        EXPECT_EQ(page.ZeroAdjustBox()->isChecked(), c.Ticked);
        EXPECT_EQ(page.ZeroField()->isEnabled(), c.Ticked);
        EXPECT_EQ(page.InchWcButton()->isChecked(), c.InchWc);
        EXPECT_EQ(page.PascalButton()->isChecked(), !c.InchWc);
        EXPECT_EQ(page.LowButton()->isChecked(), c.LowRange);
        EXPECT_EQ(page.HighButton()->isChecked(), !c.LowRange);
        EXPECT_EQ(page.RateList()->currentIndex(), c.RateRow);
        EXPECT_EQ(page.RateList()->count(), 8);
        EXPECT_EQ(page.ZeroField()->maxLength(), 6);
        EXPECT_FALSE(page.NameField()->isVisibleTo(&page));
    }
    EXPECT_EQ(Page().RateList()->itemText(0), "1 Sec (9 Hrs)");
    EXPECT_EQ(Page().RateList()->itemText(7), "12 Hours (>2 Yrs)");
}

TEST_F(PressurePage, ZeroAdjustBoxEnablesTheFieldAndAnUntickedBoxWritesNoAdjustment)
{
    Open([](LoggerSettings& s) {
        s.SetUnitOptions(0x01);
        s.SetInputPoint1Text("1.250");
    });
    CSetupVoltageNameForm& page = Page();
    ASSERT_TRUE(page.ZeroField()->isEnabled());
    EXPECT_EQ(page.ZeroField()->text(), "0.250");
    page.ZeroAdjustBox()->click();
    EXPECT_FALSE(page.ZeroAdjustBox()->isChecked());
    EXPECT_FALSE(page.ZeroField()->isEnabled());
    page.ZeroAdjustBox()->click();
    EXPECT_TRUE(page.ZeroField()->isEnabled());
    page.ZeroAdjustBox()->click();
    page.NextButton()->click();
    EXPECT_EQ(OnLogger().GetInputPoint1Text(), "1.0");
    EXPECT_EQ(OnLogger().GetInputPoint2Text(), "1.7");
}

// ---- The ways the page stays --------------------------------------------------

TEST_F(PressurePage, ZeroAdjustmentOutOfRangeStaysWithTheFocusOnTheFieldAndWritesNothing)
{
    Open();
    CSetupVoltageNameForm& page = Page();
    ASSERT_FALSE(page.ZeroAdjustBox()->isChecked());
    page.ZeroAdjustBox()->click();
    for (const char* text : {"0.31", "-0.301", "1"}) {
        h.prompter.shown.clear();
        page.ZeroField()->setText(text);
        page.NextButton()->click();
        ASSERT_EQ(h.prompter.shown.size(), 1u) << text;
        EXPECT_EQ(h.prompter.shown[0].Text, msg::ZeroAdjustOutOfRange.Text);
        EXPECT_EQ(h.prompter.shown[0].Icon, MessageIcon::Warning);
        EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::VoltageName);
        EXPECT_EQ(FocusedControl(), page.ZeroField());
        EXPECT_EQ(page.ZeroField()->text(), text);
        EXPECT_EQ(OnLogger(), before) << text;
    }
    // Put right, the same Finish goes through.
    page.ZeroField()->setText("0.05");
    page.NextButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::Summary);
    EXPECT_EQ(OnLogger().GetInputPoint1Text(), "1.050");
}

TEST_F(PressurePage, AStoredNameTheLoggerCannotKeepIsAskedForOnThePage)
{
    Open([](LoggerSettings& s) { s.SetLoggerName(""); });
    CSetupVoltageNameForm& page = Page();
    ASSERT_TRUE(page.NameField()->isVisibleTo(&page));
    EXPECT_EQ(page.NameField()->text(), "");
    EXPECT_EQ(page.NameField()->maxLength(), 255);

    page.NextButton()->click();
    ASSERT_EQ(h.prompter.Texts(), std::vector<std::string>{std::string(msg::NameEmpty.Text)});
    EXPECT_EQ(FocusedControl(), page.NameField());
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::VoltageName);
    EXPECT_EQ(OnLogger(), before);

    page.NameField()->setText("Vent/2");
    page.NextButton()->click();
    EXPECT_EQ(h.prompter.shown.back().Text, msg::NameUnsupportedCharacter.Text);
    EXPECT_EQ(OnLogger(), before);

    page.NameField()->setText("  Vent 2");
    page.NextButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::Summary);
    EXPECT_EQ(OnLogger().GetLoggerName(), "Vent 2");
    EXPECT_TRUE(OnLogger().IsLogging());
}

TEST_F(PressurePage, AStoredNameThatPassesIsWrittenBackWithoutItsLeadingBlanks)
{
    Open([](LoggerSettings& s) { s.SetLoggerName("   Duct 3  "); }, 130);
    EXPECT_FALSE(Page().NameField()->isVisibleTo(&Page()));
    Page().NextButton()->click();
    EXPECT_EQ(OnLogger().GetLoggerName(), "Duct 3  ");
}

TEST_F(PressurePage, AReplacedLoggerIsNotStartedAndThePageStays)
{
    Open();
    h.Modify([](SimulatedLoggerState& s) { s.Settings.SetSerialNumber(9999); });
    const LoggerSettings replaced = OnLogger();
    Page().NextButton()->click();
    EXPECT_EQ(h.prompter.shown.size(), 1u);
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::VoltageName);
    EXPECT_EQ(OnLogger(), replaced);
}

TEST_F(PressurePage, CancelLeavesTheLoggerAsItWas)
{
    Open();
    Page().InchWcButton()->click();
    Page().CancelButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::MainMenu);
    EXPECT_EQ(OnLogger(), before);
}

} // namespace
