// The name pages and the alarm pages, on the logger object the wizard edits.

#include "logger/messages.h"
#include "setup_wizard/alarm_pages.h"
#include "setup_wizard/name_pages.h"
#include "setup_wizard/wizard_routes.h"
#include "wizard_fixture.h"

#include <cmath>

namespace {

using namespace wizard_page;

// Wraps one message's text in a one-element list, so comparing it with prompter.Texts() checks
// that exactly that message was shown and no other.
std::vector<std::string> Only(const Message& m) { return {std::string(m.Text)}; }

// Name pages ------------------------------------------------------------------

struct ScaleCase {
    const char* Name;
    // The unit options byte before the change, 0 or 1; the test switches to 1 - FromScale.
    int FromScale;
    // The calibration gain before the change; ExpectedGain is the gain after it, and the offset
    // stays -40 in both scales.
    float Gain;
    // Raw alarm levels before the change. For "to F", raw 140 at gain 0.5 and offset -40 is 140 x
    // 0.5 - 40 = 30.
    std::uint16_t HighRaw, LowRaw;
    std::uint16_t ExpectedHighRaw, ExpectedLowRaw;
    float ExpectedGain;
};

TEST_F(WizardTest, ANewScaleConvertsBothAlarmsOnceWhetherEnabledOrNot)
{
    const ScaleCase cases[] = {
        // 30 C is 86 F: raw 126 with gain 1 and offset -40; 10 C is 50 F.
        {"to F", 0, 0.5f, 140, 100, 126, 90, 1.0f},
        // 189 F is 87.2 C, held at 87 C: raw 254 with gain 0.5; -40 F is -40 C.
        {"to C", 1, 1.0f, 229, 0, 254, 0, 0.5f},
        // 45 F is 7.2 C: raw 94.4, rounds to 94.
        {"to C rounding", 1, 1.0f, 85, 0, 94, 0, 0.5f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lambda gives each case its own stored scale, calibration and both alarm levels,
        // whichever alarms are enabled.
        Attach(1, [&](LoggerSettings& s) {
            s.SetUnitOptions(static_cast<std::uint8_t>(c.FromScale));
            s.SetCalGain(c.Gain);
            s.SetCalOffset(-40.0f);
            s.SetHighAlarmRaw(c.HighRaw);
            s.SetLowAlarmRaw(c.LowRaw);
        });
        CSetupNameLogic page(session);
        page.Refresh();
        // Refresh reads the scale back from the unit options byte, so the starting scale must
        // match the case.
        ASSERT_EQ(page.Scale, c.FromScale);
        page.Scale = 1 - c.FromScale;
        // The levels are converted on this Next and not when Scale is assigned, so the settings
        // are checked only after it.
        EXPECT_EQ(page.Next(), StepResult::Show(Alarms));
        const LoggerSettings& s = logger.Settings;
        EXPECT_EQ(s.HighAlarmRaw(), c.ExpectedHighRaw);
        EXPECT_EQ(s.LowAlarmRaw(), c.ExpectedLowRaw);
        EXPECT_EQ(s.CalGain(), c.ExpectedGain);
        EXPECT_EQ(s.CalOffset(), -40.0f);
        EXPECT_EQ(s.UnitOptions(), 1 - c.FromScale);

        // Next again, with and without the refresh of a Back in between: the
        // levels are already in the new scale.
        page.Next();
        page.Refresh();
        page.Next();
        EXPECT_EQ(s.HighAlarmRaw(), c.ExpectedHighRaw);
        EXPECT_EQ(s.LowAlarmRaw(), c.ExpectedLowRaw);
        // No prompt is shown at any point in a scale change.
        EXPECT_TRUE(prompter.shown.empty());
    }
}

TEST_F(WizardTest, ARefusedNameKeepsTheBlockAndTheTypedText)
{
    Attach(3);
    const LoggerSettings before = logger.Settings;
    CSetupNameLogic page(session);
    page.Refresh();
    // The '/' is refused. The scale and rate row are also changed here, so the check on the
    // settings shows that a refused name writes none of the page's fields.
    page.Name = "Tank/1";
    page.Scale = 1;
    page.RateRow = 4;
    EXPECT_EQ(page.Next(), StepResult::Stay(WizardField::Name));
    EXPECT_EQ(prompter.Texts(), Only(msg::NameUnsupportedCharacter));
    EXPECT_EQ(logger.Settings, before);
    // The typed text is left in the field so the user can correct it.
    EXPECT_EQ(page.Name, "Tank/1");
}

TEST_F(WizardTest, TheNamePageLeadsOnByType)
{
    // Types 1 and 3 go on to the alarm list, type 12 to the display page and type 13 to the
    // storage mode page.
    for (const auto& [type, next] : {std::pair{1, Alarms}, {3, Alarms}, {12, Lcd}, {13, StorageMode}}) {
        Attach(type);
        CSetupNameLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.Next(), StepResult::Show(next)) << type;
    }
}

TEST_F(WizardTest, AStoredIntervalOutsideTheListSelectsTheDefaultRowAndStoresIt)
{
    // 20 s is not among the page's rates, so Refresh selects row 0 of the seven rows.
    Attach(1, [](LoggerSettings& s) { s.SetSampleInterval(20); });
    CSetupNameLogic name(session);
    name.Refresh();
    EXPECT_EQ(name.RateRow, 0);
    EXPECT_EQ(name.RateRows.size(), 7u);
    // Row 0 stores 10 s, so leaving the page replaces the unlisted 20 s with 10 s.
    name.Next();
    EXPECT_EQ(logger.Settings.SampleInterval(), 10);
    // A row of -1 still stores 10 s.
    name.RateRow = -1;
    name.Next();
    EXPECT_EQ(logger.Settings.SampleInterval(), 10);
    // The last of the seven rows is 43200 s.
    name.RateRow = 6;
    name.Next();
    EXPECT_EQ(logger.Settings.SampleInterval(), 43200);

    // On the thermocouple page the default is row 1, which also stores 10 s, so that page's list
    // starts differently.
    Attach(10, [](LoggerSettings& s) { s.SetSampleInterval(20); });
    CSetupTCNameLogic tc(session);
    tc.Refresh();
    EXPECT_EQ(tc.RateRow, 1);
    tc.Next();
    EXPECT_EQ(logger.Settings.SampleInterval(), 10);

    // The carbon monoxide page falls back to row 0, which stores 10 s, and leads on to its own
    // alarm page.
    Attach(9, [](LoggerSettings& s) { s.SetSampleInterval(20); });
    CSetupCONameLogic co(session);
    co.Refresh();
    EXPECT_EQ(co.RateRow, 0);
    EXPECT_EQ(co.Next(), StepResult::Show(CoAlarms));
    EXPECT_EQ(logger.Settings.SampleInterval(), 10);
}

TEST_F(WizardTest, TheThermocouplePageWritesTypeAndScaleBitsAndTheUnitsText)
{
    struct Case {
        const char* Name;
        // The unit options byte before the page. In these cases, bit 0x01 is Fahrenheit, and 0x10,
        // 0x20 and 0x40 pick J, K and T.
        std::uint8_t Stored;
        // The row Refresh should select. With no type bit it is row 1, and with both 0x10 and 0x20
        // set it is also row 1.
        int ShownRow;
        int Scale, Row;
        // Worked example: row 0 (J) in scale 1 gives 0x10 | 0x01 = 0x11.
        std::uint8_t Expected;
        // In these cases, the units text is rewritten only when the chosen scale differs from bit
        // 0x01 of the stored byte.
        const char* Units; // nullptr: unchanged
    };
    const Case cases[] = {
        {"no type bits", 0x00, 1, 0, 1, 0x20, nullptr},
        {"J in Fahrenheit", 0x20, 1, 1, 0, 0x11, "\xB0" "F"},
        {"T back to Celsius", 0x41, 2, 0, 2, 0x40, "\xB0" "C"},
        // Bits 1 and 2 are cleared, bit 3 kept.
        {"low bits", 0x4E, 2, 0, 2, 0x48, nullptr},
        {"two type bits", 0x30, 1, 0, 0, 0x10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(10, [&](LoggerSettings& s) {
            s.SetUnitOptions(c.Stored);
            // A units text that no case writes, so an unchanged text can be told apart from a
            // rewritten one.
            s.SetUnitsText("K");
        });
        CSetupTCNameLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.ThermocoupleRows, (std::vector<std::string>{"J-Type", "K-Type", "T-Type"}));
        EXPECT_EQ(page.ThermocoupleRow, c.ShownRow);
        page.Scale = c.Scale;
        page.ThermocoupleRow = c.Row;
        EXPECT_EQ(page.Next(), StepResult::Show(VoltageAlarms));
        EXPECT_EQ(logger.Settings.UnitOptions(), c.Expected);
        EXPECT_EQ(logger.Settings.GetUnitsText(), c.Units ? c.Units : "K");
    }
}

TEST_F(WizardTest, TheLitePageStoresTheWholeScaleByteAndItsFixedInterval)
{
    Attach(8, [](LoggerSettings& s) {
        // 0x05 has bit 0x01 set, so the page shows scale 1. Next then stores the byte as just 1,
        // which drops 0x04.
        s.SetUnitOptions(0x05);
        s.SetSampleInterval(60);
    });
    const std::uint16_t high = logger.Settings.HighAlarmRaw();
    CSetupLiteNameLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.Scale, 1);
    EXPECT_EQ(page.Next(), StepResult::Show(LiteAlarms));
    EXPECT_EQ(logger.Settings.UnitOptions(), 1);
    // The Lite page stores 1800 s whatever interval the block held before.
    EXPECT_EQ(logger.Settings.SampleInterval(), 1800);
    // Confirming the scale does not touch the high alarm level.
    EXPECT_EQ(logger.Settings.HighAlarmRaw(), high);
}

TEST_F(WizardTest, TheCarbonMonoxideNamePageGoesBackWithoutSaving)
{
    Attach(11);
    CSetupCONameLogic page(session);
    page.Refresh();
    page.Name = "Boiler Room";
    page.RateRow = 3;
    // Back from this page writes neither the typed name nor the chosen rate row, so the block
    // keeps the name and interval it was attached with.
    EXPECT_EQ(page.Back(), StepResult::Show(CoDisclaimer));
    EXPECT_EQ(logger.Settings.GetLoggerName(), "VT-USB-GH");
    EXPECT_EQ(logger.Settings.SampleInterval(), 60);
}

// List alarm pages ------------------------------------------------------------

struct LevelPair {
    const char* Name;
    bool HighOn, LowOn;
    double High, Low;
    // Whether Next must refuse the pair with the high-not-above-low message.
    bool Refused;
};

TEST_F(WizardTest, TheHighAlarmMustLieAboveTheLowWhenBothAreEnabled)
{
    const LevelPair cases[] = {
        {"equal", true, true, 25.0, 25.0, true},
        {"half a degree apart", true, true, 25.5, 25.0, false},
        {"below, only high enabled", true, false, 10.0, 30.0, false},
        {"below, only low enabled", false, true, 10.0, 30.0, false},
    };
    for (const LevelPair& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(1);
        // The prompter and the start flag are reset for each case, so only this Next can account
        // for what they show.
        prompter.shown.clear();
        session.StartClockFlag = false;
        CSetupAlarmsLogic page(session);
        page.Refresh();
        page.OnHighEnabled(c.HighOn);
        page.OnLowEnabled(c.LowOn);
        // RowOfValue maps a level in degrees to its row in the page's list, so the case can name
        // levels rather than rows.
        page.HighRow = page.List().RowOfValue(c.High);
        page.LowRow = page.List().RowOfValue(c.Low);
        const StepResult r = page.Next();
        if (c.Refused) {
            EXPECT_EQ(r, StepResult::Stay(WizardField::HighAlarm));
            EXPECT_EQ(prompter.Texts(), Only(msg::HighNotAboveLow));
            // A refused Next leaves the start clock flag unset. An accepted one sets it and shows
            // the start page.
            EXPECT_FALSE(session.StartClockFlag);
        } else {
            EXPECT_EQ(r, StepResult::Show(Start));
            EXPECT_TRUE(prompter.shown.empty());
            EXPECT_TRUE(session.StartClockFlag);
        }
        // Saved either way: both levels in raw form.
        EXPECT_EQ(logger.Settings.HighAlarmRaw(), static_cast<std::uint16_t>((c.High + 40) * 2));
        EXPECT_EQ(logger.Settings.LowAlarmRaw(), static_cast<std::uint16_t>((c.Low + 40) * 2));
    }
}

TEST_F(WizardTest, AnEnableBoxWritesAtOnceAndLevelsWaitForNext)
{
    Attach(2);
    CSetupAlarmsLogic page(session);
    page.Refresh();
    const std::uint16_t high = logger.Settings.HighAlarmRaw();
    // The enable box sets its status bit at once. The row and the hold are only page fields until
    // Next.
    page.OnHighEnabled(true);
    page.HighRow = 10;
    page.HighHold = true;
    EXPECT_TRUE(logger.Settings.HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_FALSE(logger.Settings.HasStatus(status_flag::HighAlarmHold));
    EXPECT_EQ(logger.Settings.HighAlarmRaw(), high);
    // Leaving without Next (Cancel) keeps the enable bit and forgets the rest.
    page.Refresh();
    EXPECT_TRUE(page.HighEnabled);
    EXPECT_FALSE(page.HighHold);
    page.OnHighEnabled(false);
    EXPECT_FALSE(logger.Settings.HasStatus(status_flag::HighAlarmEnabled));
}

TEST_F(WizardTest, BackSavesOnlyTheTemperatureAndHumidityListPages)
{
    // Edits two rows and a hold, goes Back, and checks whether the block changed. It then checks
    // whether the edits come back on a Refresh, which they do only if Back saved them.
    auto check = [&](CListAlarmsLogic& page, int type, int pageId, bool saves) {
        SCOPED_TRACE(pageId);
        page.Refresh();
        const LoggerSettings before = logger.Settings;
        page.HighRow = 30;
        page.LowRow = 40;
        page.LowHold = true;
        EXPECT_EQ(page.Back(), StepResult::Show(PreviousSetupPage(type, pageId)));
        EXPECT_EQ(logger.Settings != before, saves);
        page.Refresh();
        EXPECT_EQ(page.HighRow == 30 && page.LowRow == 40 && page.LowHold, saves);
    };
    Attach(3);
    CSetupAlarmsLogic alarms(session);
    check(alarms, 3, Alarms, true);
    Attach(3);
    CSetupRHAlarmsLogic humidity(session);
    check(humidity, 3, RhAlarms, true);
    Attach(8);
    CSetupLiteAlarmsLogic lite(session);
    // On the Lite alarm page, Back leaves the block unchanged and the edits are lost.
    check(lite, 8, LiteAlarms, false);
}

TEST_F(WizardTest, HumidityLevelsKeepTheirHalfPercentSteps)
{
    Attach(13, [](LoggerSettings& s) {
        // Humidity raw values are in half percent steps: 131 is 65.5 % and 41 is 20.5 %.
        s.SetRhHighAlarmRaw(131);
        s.SetRhLowAlarmRaw(41);
        s.SetRhHighAlarmEnabled(true);
        s.SetRhLowAlarmEnabled(true);
    });
    CSetupRHAlarmsLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.Rows[static_cast<std::size_t>(page.HighRow)], "65.5 %");
    EXPECT_EQ(page.Rows[static_cast<std::size_t>(page.LowRow)], "20.5 %");
    page.HighHold = true;
    EXPECT_EQ(page.Next(), StepResult::Show(Start));
    // The levels pass through rows and back without rounding to whole percent.
    EXPECT_EQ(logger.Settings.RhHighAlarmRaw(), 131);
    EXPECT_EQ(logger.Settings.RhLowAlarmRaw(), 41);
    EXPECT_TRUE(logger.Settings.HasStatus(status_flag::RhHighAlarmHold));
    // The humidity hold has its own status bit, separate from the temperature hold.
    EXPECT_FALSE(logger.Settings.HasStatus(status_flag::HighAlarmHold));

    // Equal humidity levels are refused with the same message as equal temperature levels.
    page.LowRow = page.HighRow;
    EXPECT_EQ(page.Next(), StepResult::Stay(WizardField::HighAlarm));
    EXPECT_EQ(prompter.Texts(), Only(msg::HighNotAboveLow));
}

TEST_F(WizardTest, TheDisplayLoggersHumidityPageStartsTheClockOnlyWithoutPushButtonStart)
{
    for (const bool pushButton : {false, true}) {
        Attach(12, [&](LoggerSettings& s) { s.SetPushButtonStart(pushButton); });
        session.StartModeClockFlag = false;
        CSetupRHAlarmsLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.Next(), StepResult::Show(PushToStart));
        // For type 12 the start mode clock flag is set only without push button start, and the
        // general start clock flag is never set here.
        EXPECT_EQ(session.StartModeClockFlag, !pushButton);
        EXPECT_FALSE(session.StartClockFlag);
    }
}

TEST_F(WizardTest, ALiteLevelChosenIsTheLevelShownAgain)
{
    for (const int scale : {0, 1}) {
        Attach(8, [&](LoggerSettings& s) { s.SetUnitOptions(static_cast<std::uint8_t>(scale)); });
        CSetupLiteAlarmsLogic page(session);
        page.Refresh();
        // The Lite list has 61 levels in scale 0 and 55 in scale 1.
        ASSERT_EQ(page.Rows.size(), scale ? 55u : 61u);
        // The first, a middle and the last row must each come back as the same row after Next and
        // Refresh.
        for (const int row : {0, 25, static_cast<int>(page.Rows.size()) - 1}) {
            page.HighRow = row;
            page.LowRow = row;
            page.Next();
            page.Refresh();
            EXPECT_EQ(page.HighRow, row) << scale;
            EXPECT_EQ(page.LowRow, row) << scale;
        }
    }
}

// Typed alarm page ------------------------------------------------------------

struct TypedCase {
    const char* Name;
    bool HighOn, LowOn;
    std::string High, Low;
    std::vector<std::string> Messages;
    StepResult Result;
    // The field texts after Next. A refused level is replaced by the range limit with one decimal,
    // and an accepted one keeps its text as typed.
    std::string HighShown, LowShown; // the fields after Next
    // The NaN marks a stored value the case does not check.
    double StoredHigh, StoredLow;    // NaN: not checked
};

TEST_F(WizardTest, TypedLevelsAreCheckedAndBroughtIntoRange)
{
    const double unchecked = std::nan("");
    const std::string outHigh(msg::HighAlarmOutOfRange.Text);
    const std::string outLow(msg::LowAlarmOutOfRange.Text);
    // Disabled levels outside the range are stored without a message: a high below the minimum is
    // stored as the maximum (1300), and a low above the maximum as the minimum (-200).
    const TypedCase cases[] = {
        {"in range", true, true, "150.5", "-20", {}, StepResult::Show(Start), "150.5", "-20", 150.5, -20.0},
        {"high above, enabled", true, false, "1400", "0", {outHigh}, StepResult::Stay(WizardField::HighAlarm),
         "1300.0", "0", unchecked, unchecked},
        {"high below, enabled", true, false, "-250", "-260", {outHigh}, StepResult::Stay(WizardField::HighAlarm),
         "-200.0", "-260", unchecked, unchecked},
        {"high below, disabled", false, false, "-300", "0", {}, StepResult::Show(Start), "-300", "0", 1300.0, 0.0},
        {"low below, enabled", false, true, "100", "-250", {outLow}, StepResult::Stay(WizardField::LowAlarm), "100",
         "-200.0", 100.0, unchecked},
        {"low above, disabled", false, false, "100", "1500", {}, StepResult::Show(Start), "100", "1500", 100.0,
         -200.0},
        {"equal", true, true, "100", "100", {std::string(msg::HighNotAboveLow.Text)},
         StepResult::Stay(WizardField::HighAlarm), "100", "100", unchecked, unchecked},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(10);
        prompter.shown.clear();
        CSetupVoltageAlarmsLogic page(session);
        page.Refresh();
        // Type 10 in Celsius allows -200 to 1300.
        EXPECT_DOUBLE_EQ(page.Minimum(), -200.0);
        EXPECT_DOUBLE_EQ(page.Maximum(), 1300.0);
        page.OnHighEnabled(c.HighOn);
        page.OnLowEnabled(c.LowOn);
        page.High.Text = c.High;
        page.Low.Text = c.Low;
        EXPECT_EQ(page.Next(), c.Result);
        EXPECT_EQ(prompter.Texts(), c.Messages);
        EXPECT_EQ(page.High.Text, c.HighShown);
        EXPECT_EQ(page.Low.Text, c.LowShown);
        if (!std::isnan(c.StoredHigh)) {
            EXPECT_NEAR(logger.GetHighAlarmValue(), c.StoredHigh, 0.05);
        }
        if (!std::isnan(c.StoredLow)) {
            EXPECT_NEAR(logger.GetLowAlarmValue(), c.StoredLow, 0.05);
        }
        if (!c.Result.Stays()) {
            // The texts name the levels as stored, with the scale's decimals.
            EXPECT_EQ(logger.Settings.GetHighAlarmText(), FormatNumericText(c.StoredHigh, 1));
            EXPECT_EQ(logger.Settings.GetLowAlarmText(), FormatNumericText(c.StoredLow, 1));
            EXPECT_TRUE(session.StartClockFlag);
        }
    }
}

TEST_F(WizardTest, TheTypedPageShowsTheStoredLevelsInTheLoggersScale)
{
    Attach(10, [](LoggerSettings& s) {
        // 0x21 is K type in Fahrenheit. The limits become -200 x 1.8 + 32 = -328 and 1300 x 1.8 +
        // 32 = 2372.
        s.SetUnitOptions(0x21);
        s.SetUnitsText("\xB0" "F");
        s.SetHighAlarmRaw(30000); // beyond the range: shown as the maximum
        s.SetLowAlarmRaw(3600);   // 32 F
        s.SetLedsDisabled(true);
        s.SetLowAlarmHold(true);
    });
    CSetupVoltageAlarmsLogic page(session);
    page.Refresh();
    EXPECT_DOUBLE_EQ(page.Minimum(), -328.0);
    EXPECT_DOUBLE_EQ(page.Maximum(), 2372.0);
    // The out-of-range raw high is shown as the maximum, with no decimals in this scale.
    EXPECT_EQ(page.High.Text, "2372");
    EXPECT_EQ(page.Low.Text, "32");
    EXPECT_EQ(page.High.Decimals, 0);
    EXPECT_EQ(page.High.MaxLength, 7);
    EXPECT_TRUE(page.High.MinusAllowed);
    EXPECT_TRUE(page.High.AutoFormat);
    EXPECT_EQ(page.UnitsText, "\xB0" "F");
    EXPECT_TRUE(page.LedsDisabled);
    EXPECT_TRUE(page.LowHold);
    // The LED box writes its mode bit at once, like the enable boxes.
    page.OnLedsDisabled(false);
    EXPECT_FALSE(logger.Settings.HasMode(mode_flag::LedsDisabled));
    EXPECT_EQ(page.Back(), StepResult::Show(TcName));
}

// A logger new from the factory holds no units text; its fields still need a
// unit, and the block must stay as the logger holds it.
TEST_F(WizardTest, TheTypedPageNamesTheScalesUnitWhereTheBlockHoldsNone)
{
    struct UnitCase {
        const char* Name;
        std::uint8_t UnitOptions;
        const char* Stored;
        const char* Shown;
    };
    // With no stored text, 0x20 shows degrees Celsius and 0x41 shows degrees Fahrenheit. A stored
    // text is shown instead of the scale's unit.
    const UnitCase cases[] = {
        {"Celsius, none stored", 0x20, "", "\xB0" "C"},
        {"Fahrenheit, none stored", 0x41, "", "\xB0" "F"},
        {"the stored text wins", 0x20, "\xB0" "F", "\xB0" "F"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(10, [&c](LoggerSettings& s) {
            s.SetUnitOptions(c.UnitOptions);
            s.SetUnitsText(c.Stored);
        });
        CSetupVoltageAlarmsLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.UnitsText, c.Shown);
        // The shown unit is only for the page: neither Refresh nor Next writes it into an empty
        // units text.
        EXPECT_EQ(logger.Settings.GetUnitsText(), c.Stored);
        ASSERT_EQ(page.Next(), StepResult::Show(Start));
        EXPECT_EQ(logger.Settings.GetUnitsText(), c.Stored);
    }
}

} // namespace
