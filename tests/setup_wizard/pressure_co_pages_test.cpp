// The pressure page and the carbon monoxide pages.

#include "logger/messages.h"
#include "logger/number_format.h"
#include "setup_wizard/co_pages.h"
#include "setup_wizard/co_texts.h"
#include "setup_wizard/pressure_page.h"
#include "wizard_fixture.h"

namespace {

using namespace wizard_page;
using P = CSetupVoltageNameLogic;

std::vector<std::string> Only(const Message& m) { return {std::string(m.Text)}; }

// Pressure page ------------------------------------------------------------------

struct PressureCase {
    int Units, Range;
    const char* Zero; // nullptr: "Zero Adjust" not ticked
    const char* Input1;
    const char* Input2;
    const char* Output2;
    std::uint8_t OptionBits; // bits 4 and 5
};

void PrintTo(const PressureCase& c, std::ostream* os)
{
    *os << (c.Units == P::kPascal ? "pascal" : "inch WC") << (c.Range == P::kHighRange ? " high" : " low")
        << " zero " << (c.Zero ? c.Zero : "off");
}

class PressureTest : public WizardTest, public ::testing::WithParamInterface<PressureCase> {};

TEST_P(PressureTest, FinishWritesTheScalingOfUnitsRangeAndZeroAndStartsAtOnce)
{
    const PressureCase& c = GetParam();
    Attach(5, [](LoggerSettings& s) {
        s.SetUnitOptions(0xC0); // kept
        s.SetHighAlarmEnabled(true);
        s.SetLowAlarmEnabled(true);
    });
    P page(session);
    page.Refresh();
    EXPECT_FALSE(page.NameFieldShown);
    page.Units = c.Units;
    page.Range = c.Range;
    page.OnZeroAdjust(c.Zero != nullptr);
    if (c.Zero)
        page.Zero.Text = c.Zero;
    page.RateRow = 2;
    ASSERT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_TRUE(prompter.shown.empty());

    LoggerSettings s = OnLogger();
    EXPECT_EQ(s.GetInputPoint1Text(), c.Input1);
    EXPECT_EQ(s.GetOutputPoint1Text(), "0");
    EXPECT_EQ(s.GetInputPoint2Text(), c.Input2);
    EXPECT_EQ(s.GetOutputPoint2Text(), c.Output2);
    EXPECT_EQ(s.UnitOptions(), 0xC1 | c.OptionBits);
    EXPECT_EQ(s.GetUnitsText(), c.Units == P::kPascal ? "PA" : "Inches");
    EXPECT_EQ(s.SampleInterval(), 60);
    EXPECT_EQ(s.GetLoggerName(), "VT-USB-I");

    // Fixed alarms, both off; the logger logs at once.
    EXPECT_FALSE(s.HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_FALSE(s.HasStatus(status_flag::LowAlarmEnabled));
    EXPECT_EQ(s.GetLowAlarmText(), "0.0");
    CLogger check;
    check.Settings = s;
    check.RecomputeScaling();
    EXPECT_EQ(check.ScalingError, scaling_error::None);
    EXPECT_EQ(s.HighAlarmRaw(), check.InputToRaw(2.4));
    const std::string high = s.GetHighAlarmText();
    EXPECT_LE(high.size(), 7u);
    EXPECT_NEAR(ParseLeadingNumber(high), check.RawToValue(s.HighAlarmRaw()), 0.01);
    EXPECT_NEAR(check.RawToValue(s.LowAlarmRaw()), 0.0, 0.01);
    EXPECT_TRUE(s.IsLogging());
    EXPECT_EQ(s.StartDelay(), 0u);
    EXPECT_EQ(s.StartHour(), 10);
    // Two-byte types send the whole block.
    ASSERT_EQ(recorder.SettingsWrites().size(), 1u);
    EXPECT_EQ(recorder.SettingsWrites()[0].size(), 256u);
}

INSTANTIATE_TEST_SUITE_P(Choices, PressureTest,
    ::testing::Values(PressureCase{P::kPascal, P::kHighRange, nullptr, "1.0", "1.7", "300.0", 0x00},
                      PressureCase{P::kPascal, P::kLowRange, nullptr, "1.0", "1.7", "62.5", 0x20},
                      PressureCase{P::kInchWc, P::kHighRange, nullptr, "1.0", "1.7", "1.00", 0x10},
                      PressureCase{P::kInchWc, P::kLowRange, nullptr, "1.0", "1.7", "0.25", 0x30},
                      PressureCase{P::kPascal, P::kHighRange, "0", "1.000", "1.700", "300.0", 0x00},
                      PressureCase{P::kInchWc, P::kLowRange, "-0.125", "0.875", "1.575", "0.25", 0x30},
                      PressureCase{P::kPascal, P::kLowRange, "-0.125", "0.875", "1.575", "62.5", 0x20},
                      PressureCase{P::kInchWc, P::kHighRange, "0.3", "1.300", "2.000", "1.00", 0x10},
                      PressureCase{P::kPascal, P::kHighRange, "-0.3", "0.700", "1.400", "300.0", 0x00},
                      PressureCase{P::kInchWc, P::kLowRange, "0.05", "1.050", "1.750", "0.25", 0x30}));

TEST_F(WizardTest, AZeroAdjustmentOutOfRangeStopsBeforeTheLogger)
{
    for (const char* zero : {"0.31", "-0.31", "1"}) {
        SCOPED_TRACE(zero);
        Attach(4);
        prompter.shown.clear();
        P page(session);
        page.Refresh();
        page.OnZeroAdjust(true);
        page.Zero.Text = zero;
        page.RateRow = 0;
        EXPECT_EQ(page.Finish(), StepResult::Stay(WizardField::ZeroAdjust));
        EXPECT_EQ(prompter.Texts(), Only(msg::ZeroAdjustOutOfRange));
        EXPECT_TRUE(recorder.SettingsWrites().empty());
        EXPECT_FALSE(OnLogger().IsLogging());
        // The interval is already in the block; the next Finish writes it again.
        EXPECT_EQ(logger.Settings.SampleInterval(), 1);
    }
}

TEST_F(WizardTest, TheStoredZeroAdjustmentIsShown)
{
    struct Case {
        const char* Input1;
        std::uint8_t Options;
        const char* Shown;
        bool Ticked;
    };
    for (const Case& c : {Case{"1.0005", 0x01, "0.000", false}, Case{"1.5", 0x01, "0.300", true},
                          Case{"0.875", 0x31, "-0.125", true}, Case{"0.2", 0x01, "-0.300", true},
                          Case{"", 0x01, "-0.300", true}, Case{"1.0", 0x11, "0.000", false},
                          // Still on the factory's voltage scaling: no adjustment to show.
                          Case{"0.00", 0x00, "0.000", false}, Case{"0.875", 0x30, "0.000", false}}) {
        SCOPED_TRACE(c.Input1);
        Attach(6, [&](LoggerSettings& s) {
            s.SetInputPoint1Text(c.Input1);
            s.SetUnitOptions(c.Options);
        });
        P page(session);
        page.Refresh();
        EXPECT_EQ(page.Zero.Text, c.Shown);
        EXPECT_EQ(page.ZeroAdjust, c.Ticked);
        EXPECT_EQ(page.ZeroFieldEnabled, c.Ticked);
        EXPECT_EQ(page.Zero.Decimals, 3);
        EXPECT_EQ(page.Zero.MaxLength, 6);
        EXPECT_FALSE(page.Zero.AutoFormat);
    }
}

TEST_F(WizardTest, AFreshThirtyVoltLoggerIsSetUpWithoutAZeroAdjustment)
{
    Attach(4);
    ASSERT_EQ(logger.Settings.GetInputPoint1Text(), "0.00");
    P page(session);
    page.Refresh();
    EXPECT_FALSE(page.ZeroAdjust);
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_EQ(OnLogger().GetInputPoint1Text(), "1.0");
    EXPECT_EQ(OnLogger().GetInputPoint2Text(), "1.7");
}

TEST_F(WizardTest, TheRateListFallsBackToTenSeconds)
{
    Attach(7, [](LoggerSettings& s) { s.SetSampleInterval(30); });
    P page(session);
    page.Refresh();
    EXPECT_EQ(page.RateRow, 1);
    EXPECT_EQ(page.RateRows[1], "10 Sec (3.7 Days)");
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_EQ(OnLogger().SampleInterval(), 10);
}

TEST_F(WizardTest, AStoredNameThatFailsTheCheckCanBeReplacedOnThePressurePage)
{
    Attach(130, [](LoggerSettings& s) { s.SetLoggerName(""); });
    P page(session);
    page.Refresh();
    EXPECT_TRUE(page.NameFieldShown);
    EXPECT_EQ(page.Finish(), StepResult::Stay(WizardField::Name));
    EXPECT_EQ(prompter.Texts(), Only(msg::NameEmpty));
    EXPECT_TRUE(recorder.SettingsWrites().empty());

    page.Name = "  Duct 3";
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_EQ(OnLogger().GetLoggerName(), "Duct 3");
    page.Refresh();
    EXPECT_FALSE(page.NameFieldShown);
}

// Carbon monoxide pages --------------------------------------------------------

TEST_F(WizardTest, TheAgreementIsAskedAfreshAtEveryVisit)
{
    Attach(9);
    CSetupCODisclaimerLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.Agreement, CSetupCODisclaimerLogic::kDoNotAgree);
    EXPECT_FALSE(page.NextEnabled);
    EXPECT_EQ(page.Next(), StepResult::Stay(WizardField::Agreement));
    page.OnAgreement(CSetupCODisclaimerLogic::kAgree);
    EXPECT_TRUE(page.NextEnabled);
    page.OnAgreement(CSetupCODisclaimerLogic::kDoNotAgree);
    EXPECT_FALSE(page.NextEnabled);
    page.OnAgreement(CSetupCODisclaimerLogic::kAgree);
    EXPECT_EQ(page.Next(), StepResult::Show(CoName));
    // Back from the name page refreshes it: not agreed any more.
    page.Refresh();
    EXPECT_FALSE(page.NextEnabled);
    EXPECT_EQ(page.Agreement, CSetupCODisclaimerLogic::kDoNotAgree);
    EXPECT_EQ(page.Text, CoAgreementText());
}

TEST(CoTexts, TheNoticeKeepsItsQuotedLinesInOrder)
{
    const std::string notice(CoSafetyNotice());
    const std::string_view parts[] = {
        "PLEASE READ THROUGH THE MANUAL, WHICH SHOULD BE KEPT FOR FUTURE REFERENCE.\r\n"
        "PASS THE MANUAL ON TO THOSE WHO USE THIS DEVICE. \r\n",
        "CONSULT A QUALIFIED EXPERT", "professional measuring instrument", "1. ", "2. ", "3. ", "4. ",
        "Carbon monoxide is", "nationally approved standard", "\r\n\r\nIMPORTANT INFORMATION\r\n", "50 ppm",
        "not sufficient", "life-support", "managing director",
        "It is not a fire, methane, propane, butane, natural gas or any other combustible gas detector - although it "
        "is possible that these gases could affect a reading of CO if these are also present.\r\n",
    };
    std::size_t at = 0;
    for (const std::string_view part : parts) {
        const std::size_t found = notice.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found + part.size();
    }
    EXPECT_EQ(at, notice.size()) << "the closing sentence ends the notice";
    EXPECT_NE(notice.find("VT-USB-G"), std::string::npos);
    for (std::size_t i = 0; i < notice.size(); ++i) {
        if (notice[i] == '\n') {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(notice[i - 1], '\r') << i;
        }
    }
    EXPECT_EQ(CoAgreementText(),
              notice + "\r\nI confirm I have read and fully understood the manual and the above conditions.\r\n");
}

TEST(CoTexts, TheExposureTableHasItsRowsAndFootnotes)
{
    const auto rows = CoExposureRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Ppm, "50");
    EXPECT_EQ(rows[0].TimeExposed, "N/A");
    EXPECT_EQ(rows[0].Symptoms.back(), "(HSE) in the UK.");
    EXPECT_EQ(rows[1].TimeExposed, "2 - 3 hours");
    EXPECT_EQ(rows[2].Ppm, "400");
    EXPECT_EQ(rows[3].TimeExposed, "45 minutes");
    EXPECT_EQ(rows[3].Symptoms.size(), 3u);
    EXPECT_EQ(rows[3].Symptoms[1], "Unconscious within 2 hours. Death can occur within 2-3");
    const auto notes = CoExposureFootnotes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2], "   If unsure, check with your appropriate national body.");
}

struct CoCase {
    const char* Name;
    int Type;
    bool Led;
    const char* Level;
    bool Sounder;
    MessageAnswer Answer;
    std::vector<std::string> Messages;
    StepResult Result;
    std::string Shown;  // the field after Next
    double Stored;      // the warning level stored when the page moves on
};

TEST_F(WizardTest, TheWarningLevelIsCheckedAndUnusualChoicesAreConfirmed)
{
    const std::string range(msg::CoWarningLevelRange.Text);
    const std::string range300(msg::CoHighWarningLevelRange.Text);
    const std::string above(msg::CoLevelAboveSafe.Text);
    const std::string aboveQuiet(msg::CoLevelAboveSafeNoSounder.Text);
    const std::string quiet(msg::CoSounderDisabled.Text);
    using enum MessageAnswer;
    const StepResult start = StepResult::Show(Start);
    const StepResult level = StepResult::Stay(WizardField::WarningLevel);
    const CoCase cases[] = {
        {"1000 with sounder", 9, true, "1000", true, Yes, {above}, start, "1000", 1000},
        {"above the type 11 range", 11, true, "301", true, Yes, {range300}, level, "50", 0},
        {"above the type 9 range", 9, true, "1001", true, Yes, {range}, level, "50", 0},
        {"below the range", 9, true, "2", true, Yes, {range}, level, "3", 0},
        {"LED off, level 0", 9, false, "0", false, Yes, {}, start, "0", 50},
        {"LED off type 11, too high", 11, false, "999", true, Yes, {}, start, "999", 50},
        {"50 without sounder", 9, true, "50", false, Yes, {quiet}, start, "50", 50},
        {"50 without sounder, No", 9, true, "50", false, No, {quiet}, StepResult::Stay(WizardField::Sounder), "50", 0},
        {"51 with sounder, No", 9, true, "51", true, No, {above}, level, "51", 0},
        {"51 without sounder", 11, true, "51", false, Yes, {aboveQuiet}, start, "51", 51},
        {"50 with sounder", 9, true, "50", true, Yes, {}, start, "50", 50},
        {"3 with sounder", 11, true, "3", true, Yes, {}, start, "3", 3},
        {"a pasted half rounds up", 9, true, "50.5", true, Yes, {above}, start, "50.5", 51},
    };
    for (const CoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(c.Type, [](LoggerSettings& s) { s.SetHighAlarmEnabled(true); });
        prompter.shown.clear();
        prompter.answers = {c.Answer};
        session.StartClockFlag = false;
        const std::uint16_t lowBefore = logger.Settings.LowAlarmRaw();
        CSetupCOAlarmsLogic page(session);
        page.Refresh();
        page.OnLedEnabled(c.Led);
        page.Level.Text = c.Level;
        page.Sounder = c.Sounder;
        page.Hold = true;
        EXPECT_EQ(page.Next(), c.Result);
        EXPECT_EQ(prompter.Texts(), c.Messages);
        EXPECT_EQ(page.Level.Text, c.Shown);
        // The high alarm is parked off above the range whatever happens.
        EXPECT_FALSE(logger.Settings.HasStatus(status_flag::HighAlarmEnabled));
        EXPECT_NEAR(logger.GetHighAlarmValue(), c.Type == 11 ? 301 : 1001, 0.05);
        if (c.Result.Stays()) {
            EXPECT_EQ(logger.Settings.LowAlarmRaw(), lowBefore);
            EXPECT_FALSE(session.StartClockFlag);
        } else {
            EXPECT_NEAR(logger.GetLowAlarmValue(), c.Stored, 0.05);
            EXPECT_TRUE(logger.Settings.HasStatus(status_flag::LowAlarmHold));
            EXPECT_EQ(logger.Settings.HasMode(mode_flag::SounderEnabled), c.Sounder);
            EXPECT_EQ(logger.Settings.HasStatus(status_flag::LowAlarmEnabled), c.Led);
            EXPECT_TRUE(session.StartClockFlag);
        }
    }
}

TEST_F(WizardTest, TheWarningPageShowsTheStoredLevelAndItsControlsFollowTheLed)
{
    struct Case {
        int Type;
        double Stored;
        const char* Shown;
    };
    for (const Case& c : {Case{9, 50, "50"}, Case{9, 2, "50"}, Case{9, 1000, "1000"}, Case{11, 0, "0"},
                          Case{11, 300, "300"}, Case{11, 320, "50"}}) {
        Attach(c.Type, [&](LoggerSettings& s) {
            CLogger l;
            l.Settings = s;
            s.SetLowAlarmRaw(static_cast<std::uint16_t>(l.ValueToRaw(c.Stored)));
        });
        CSetupCOAlarmsLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.Level.Text, c.Shown) << c.Type << " " << c.Stored;
    }
    CSetupCOAlarmsLogic page(session);
    page.Refresh();
    EXPECT_TRUE(page.LedEnabled); // as the factory sets it
    EXPECT_TRUE(page.ControlsEnabled);
    EXPECT_TRUE(page.Sounder);
    EXPECT_EQ(page.Level.MaxLength, 4);
    EXPECT_EQ(page.Level.Decimals, 0);
    EXPECT_FALSE(page.Level.MinusAllowed);
    EXPECT_TRUE(page.Level.AutoFormat);
    page.OnLedEnabled(false);
    EXPECT_FALSE(page.ControlsEnabled);
    EXPECT_FALSE(logger.Settings.HasStatus(status_flag::LowAlarmEnabled));
    EXPECT_EQ(page.Back(), StepResult::Show(CoName));
}

} // namespace
