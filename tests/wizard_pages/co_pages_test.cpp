// The carbon monoxide route driven offscreen in the real window against
// simulated loggers of both types: the agreement, the name page, the warning
// level page with its messages and questions, the exposure table, and what
// the start page then writes to the logger.

#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "setup_wizard/co_texts.h"
#include "simulator/sim_factory.h"
#include "wizard_pages/co_forms.h"
#include "wizard_pages/co_table_dialog.h"
#include "wizard_pages/numeric_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Texts = std::vector<std::string>;

// The value in ppm of a raw level, and the raw level of a value, under the
// scaling the block holds.
double PpmOf(const LoggerSettings& s, std::uint16_t raw)
{
    CLogger logger;
    logger.Settings = s;
    logger.RecomputeScaling();
    return logger.RawToValue(raw);
}

std::uint16_t RawOf(const LoggerSettings& s, double ppm)
{
    CLogger logger;
    logger.Settings = s;
    logger.RecomputeScaling();
    const int raw = logger.ValueToRaw(ppm);
    EXPECT_TRUE(raw >= 0 && raw <= 0xFFFF) << ppm << " ppm is beyond the alarm field";
    return static_cast<std::uint16_t>(raw);
}

class CoRoute : public testing::Test {
protected:
    // Plugs in a stopped carbon monoxide logger of the type, changed by
    // adjust, and opens the set-up through the main menu.
    void Open(int typeCode, const std::function<void(LoggerSettings&)>& adjust = {})
    {
        LoggerSettings s = FactorySettings(typeCode, 7788, CAppHarness::kNow);
        s.SetLoggerName("Boiler Room");
        if (adjust)
            adjust(s);
        h.Attach(s);
        if (!started_)
            h.Start();
        started_ = true;
        h.prompter.shown.clear();
        h.App().ShowPage(wizard_page::MainMenu);
        static_cast<CVantrelUSBView&>(*h.App().Page(wizard_page::MainMenu)).SetupButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoDisclaimer);
        ASSERT_TRUE(h.prompter.shown.empty()) << h.prompter.shown.front().Text;
    }

    // Opens the route and walks to the warning level page.
    void OpenAlarms(int typeCode, const std::function<void(LoggerSettings&)>& adjust = {})
    {
        Open(typeCode, adjust);
        Disclaimer().AgreeButton()->click();
        Disclaimer().NextButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoName);
        Name().NextButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoAlarms);
    }

    // Sets the warning level page's controls as a user would leave them.
    void Choose(bool led, const char* level, bool sounder, bool hold = false)
    {
        CSetupCOAlarmsForm& page = Alarms();
        if (page.LedBox()->isChecked() != led)
            page.LedBox()->click();
        if (led) {
            page.LevelField()->setText(level);
            page.SounderBox()->setChecked(sounder);
            page.HoldBox()->setChecked(hold);
        }
    }

    CSetupCODisclaimerForm& Disclaimer()
    {
        return dynamic_cast<CSetupCODisclaimerForm&>(*h.App().Page(wizard_page::CoDisclaimer));
    }
    CSetupCONameForm& Name() { return dynamic_cast<CSetupCONameForm&>(*h.App().Page(wizard_page::CoName)); }
    CSetupCOAlarmsForm& Alarms() { return dynamic_cast<CSetupCOAlarmsForm&>(*h.App().Page(wizard_page::CoAlarms)); }
    CWizardPage& StartPage() { return dynamic_cast<CWizardPage&>(*h.App().Page(wizard_page::Start)); }
    LoggerSettings OnLogger() { return h.State().Settings; }
    QWidget* FocusedControl() { return h.Frame().focusWidget(); }

    CAppHarness h;

private:
    bool started_ = false;
};

// ---- The safety agreement ------------------------------------------------------

TEST_F(CoRoute, AgreementUnlocksNextAndIsAskedAfreshAfterBackAndOnANewSetUp)
{
    for (int type : {9, 11}) {
        SCOPED_TRACE(type);
        Open(type);
        CSetupCODisclaimerForm& page = Disclaimer();
        const std::string notice = page.NoticeBox()->toPlainText().toStdString();
        EXPECT_TRUE(notice.starts_with("PLEASE READ THROUGH THE MANUAL, WHICH SHOULD BE KEPT FOR FUTURE REFERENCE.\n"
                                       "PASS THE MANUAL ON TO THOSE WHO USE THIS DEVICE. \n"));
        EXPECT_TRUE(notice.ends_with(
            "\n\nI confirm I have read and fully understood the manual and the above conditions.\n"));
        EXPECT_EQ(notice.find('\r'), std::string::npos);
        EXPECT_TRUE(page.NoticeBox()->isReadOnly());
        EXPECT_FALSE(page.BackButton()->isEnabled());

        for (int visit = 0; visit < 2; ++visit) {
            EXPECT_TRUE(page.DoNotAgreeButton()->isChecked()) << visit;
            EXPECT_FALSE(page.NextButton()->isEnabled()) << visit;
            // Return presses no disabled button.
            QTest::keyClick(&page, Qt::Key_Return);
            EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::CoDisclaimer);

            page.AgreeButton()->click();
            EXPECT_TRUE(page.NextButton()->isEnabled());
            page.DoNotAgreeButton()->click();
            EXPECT_FALSE(page.NextButton()->isEnabled());
            page.AgreeButton()->click();
            page.NextButton()->click();
            ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoName);
            EXPECT_TRUE(Name().BackButton()->isEnabled());
            Name().BackButton()->click();
            ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoDisclaimer);
        }
        // Agreed, then Cancel: the next set-up asks again.
        page.AgreeButton()->click();
        page.CancelButton()->click();
        EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::MainMenu);
    }
    Open(9);
    EXPECT_TRUE(Disclaimer().DoNotAgreeButton()->isChecked());
    EXPECT_FALSE(Disclaimer().NextButton()->isEnabled());
    EXPECT_TRUE(h.prompter.shown.empty());
}

// ---- The name page -------------------------------------------------------------

TEST_F(CoRoute, NamePageChecksTheNameAndStoresNameAndRate)
{
    Open(11, [](LoggerSettings& s) { s.SetSampleInterval(20); });
    Disclaimer().AgreeButton()->click();
    Disclaimer().NextButton()->click();
    CSetupCONameForm& page = Name();
    EXPECT_EQ(page.NameField()->text(), "Boiler Room");
    // Unlike the other name pages this one sets no typing limit: only the name
    // check refuses a long name.
    EXPECT_GT(page.NameField()->maxLength(), 255);
    ASSERT_EQ(page.RateList()->count(), 4);
    EXPECT_EQ(page.RateList()->currentIndex(), 0); // 20 s is not in the list
    EXPECT_EQ(page.RateList()->itemText(3), "5 Min (3 Mths)");

    page.NameField()->setText("Plant (B)");
    page.NextButton()->click();
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(msg::NameUnsupportedCharacter.Text)});
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::CoName);
    EXPECT_EQ(FocusedControl(), page.NameField());

    page.NameField()->setText("Plant Room B");
    page.RateList()->setCurrentIndex(1);
    page.NextButton()->click();
    ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoAlarms);
    Choose(true, "50", true);
    Alarms().NextButton()->click();
    StartPage().NextButton()->click();
    ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::Summary);
    EXPECT_EQ(OnLogger().GetLoggerName(), "Plant Room B");
    EXPECT_EQ(OnLogger().SampleInterval(), 30);
}

// ---- The warning level page: what stays -----------------------------------------

enum class Focus { None, Level, Sounder };

struct StayCase {
    const char* Label;
    int Type;
    const char* Level;
    bool Sounder;
    std::string Message;
    MessageButtons Buttons;
    const char* FieldAfter; // the level field once the page has stayed
    Focus FocusAfter;
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.Label; }

class CoAlarmsStay : public CoRoute, public testing::WithParamInterface<StayCase> {};

// The LED is on in every case: with it off nothing is asked.
TEST_P(CoAlarmsStay, ShowsItsMessageCorrectsTheFieldAndFocuses)
{
    const StayCase& c = GetParam();
    OpenAlarms(c.Type);
    const LoggerSettings inMemory = h.App().Logger().Settings;
    Choose(true, c.Level, c.Sounder);
    h.prompter.answers = {MessageAnswer::No};
    Alarms().NextButton()->click();

    ASSERT_EQ(h.prompter.shown.size(), 1u);
    EXPECT_EQ(h.prompter.shown[0].Text, c.Message);
    EXPECT_EQ(h.prompter.shown[0].Buttons, c.Buttons);
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::CoAlarms);
    EXPECT_EQ(Alarms().LevelField()->text(), c.FieldAfter);
    EXPECT_EQ(FocusedControl(), c.FocusAfter == Focus::Level ? static_cast<QWidget*>(Alarms().LevelField())
                                                             : static_cast<QWidget*>(Alarms().SounderBox()));
    // The level, hold and sounder have not reached the block.
    EXPECT_EQ(h.App().Logger().Settings.LowAlarmRaw(), inMemory.LowAlarmRaw());
    EXPECT_EQ(h.App().Logger().Settings.ModeFlags(), inMemory.ModeFlags());
}

const std::string kAboveSafe(msg::CoLevelAboveSafe.Text);
const std::string kAboveSafeNoSounder(msg::CoLevelAboveSafeNoSounder.Text);
const std::string kSounderOff(msg::CoSounderDisabled.Text);
const std::string kRange1000 = "Error:- Warning Level out of range.\n(Range: 3-1000ppm)";
const std::string kRange300 = "Error:- Warning Level out of range.\n(Range: 3-300ppm)";

INSTANTIATE_TEST_SUITE_P(
    Cases, CoAlarmsStay,
    testing::Values(
        StayCase{"Type11Above300", 11, "301", true, kRange300, MessageButtons::Ok, "50", Focus::Level},
        StayCase{"Type9Above1000", 9, "1001", true, kRange1000, MessageButtons::Ok, "50", Focus::Level},
        StayCase{"Type9Below3", 9, "2", true, kRange1000, MessageButtons::Ok, "3", Focus::Level},
        StayCase{"Type11Nought", 11, "0", true, kRange300, MessageButtons::Ok, "3", Focus::Level},
        StayCase{"Type9RoundsDownBelow3", 9, "2.4", true, kRange1000, MessageButtons::Ok, "3", Focus::Level},
        StayCase{"Type9Above50NoTo", 9, "51", true, kAboveSafe, MessageButtons::YesNo, "51", Focus::Level},
        StayCase{"Type11At300NoTo", 11, "300", true, kAboveSafe, MessageButtons::YesNo, "300", Focus::Level},
        StayCase{"Above50SounderOff", 9, "51", false, kAboveSafeNoSounder, MessageButtons::YesNo, "51",
                 Focus::Level},
        StayCase{"At50SounderOff", 11, "50", false, kSounderOff, MessageButtons::YesNo, "50", Focus::Sounder},
        StayCase{"At3SounderOff", 9, "3", false, kSounderOff, MessageButtons::YesNo, "3", Focus::Sounder}),
    [](const testing::TestParamInfo<StayCase>& param) { return std::string(param.param.Label); });

TEST_F(CoRoute, LevelFieldTakesWholeNumbersOnly)
{
    OpenAlarms(9);
    CNumericEdit* field = Alarms().LevelField();
    EXPECT_EQ(field->maxLength(), 4);
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, "-5.1x");
    EXPECT_EQ(field->text(), "51");
}

// ---- The warning level page: what goes through ------------------------------------

struct StoreCase {
    const char* Label;
    int Type;
    bool Led;
    const char* Level;
    bool Sounder;
    bool Hold;
    Texts Asked; // answered Yes
    double StoredPpm;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.Label; }

class CoAlarmsStore : public CoRoute, public testing::WithParamInterface<StoreCase> {};

TEST_P(CoAlarmsStore, StartPageWritesTheLevelFlagsAndTheParkedHighAlarm)
{
    const StoreCase& c = GetParam();
    // Stored before: the high alarm enabled and at an ordinary level.
    OpenAlarms(c.Type, [](LoggerSettings& s) {
        s.SetSounderEnabled(true);
        s.SetHighAlarmEnabled(true);
        s.SetHighAlarmRaw(RawOf(s, 100));
        s.SetLowAlarmRaw(RawOf(s, 35));
        s.SetLowAlarmHold(true);
    });
    Choose(c.Led, c.Level, c.Sounder, c.Hold);
    if (!c.Led)
        Alarms().LevelField()->setText(c.Level); // disabled, but what it holds must not matter
    Alarms().NextButton()->click();
    EXPECT_EQ(h.prompter.Texts(), c.Asked);
    ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::Start);
    StartPage().NextButton()->click();
    ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::Summary);

    const LoggerSettings s = OnLogger();
    EXPECT_NEAR(PpmOf(s, s.LowAlarmRaw()), c.StoredPpm, 0.5);
    EXPECT_NEAR(PpmOf(s, s.HighAlarmRaw()), c.Type == 9 ? 1001 : 301, 0.5);
    EXPECT_FALSE(s.HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_EQ(s.HasStatus(status_flag::LowAlarmEnabled), c.Led);
    // With the LED off the hold and sounder boxes are out of reach and keep
    // what was stored.
    EXPECT_EQ(s.HasMode(mode_flag::SounderEnabled), c.Led ? c.Sounder : true);
    EXPECT_EQ(s.HasStatus(status_flag::LowAlarmHold), c.Led ? c.Hold : true);
    EXPECT_TRUE(s.IsLogging());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoAlarmsStore,
    testing::Values(
        StoreCase{"Type9At1000Yes", 9, true, "1000", true, true, {kAboveSafe}, 1000},
        StoreCase{"Type11At300Yes", 11, true, "300", true, false, {kAboveSafe}, 300},
        StoreCase{"At50NoQuestion", 9, true, "50", true, false, {}, 50},
        StoreCase{"At3NoQuestion", 11, true, "3", true, true, {}, 3},
        StoreCase{"HalfRoundsUp", 9, true, "49.5", true, false, {}, 50},
        StoreCase{"SounderOffYes", 9, true, "20", false, false, {kSounderOff}, 20},
        StoreCase{"Above50SounderOffYes", 11, true, "120", false, true, {kAboveSafeNoSounder}, 120},
        StoreCase{"LedOffNoughtIsStoredAs50", 9, false, "0", false, false, {}, 50},
        StoreCase{"LedOffTooHighIsStoredAs50", 11, false, "301", true, false, {}, 50},
        StoreCase{"LedOffInRangeIsKept", 9, false, "75", false, false, {}, 75}),
    [](const testing::TestParamInfo<StoreCase>& param) { return std::string(param.param.Label); });

// ---- The warning level page: refresh, the LED box, Back ----------------------------

TEST_F(CoRoute, RefreshShowsTheStoredLevelOrFiftyOutsideTheTypesRange)
{
    struct Case {
        int Type;
        double StoredPpm;
        const char* Shown;
    };
    for (const Case c : {Case{9, 120, "120"}, Case{9, 2, "50"}, Case{9, 1000, "1000"}, Case{11, 2, "2"},
                         Case{11, 300, "300"}, Case{11, 310, "50"}}) {
        SCOPED_TRACE(testing::Message() << c.Type << " " << c.StoredPpm);
        OpenAlarms(c.Type, [&](LoggerSettings& s) {
            s.SetLowAlarmRaw(RawOf(s, c.StoredPpm));
            s.SetLowAlarmEnabled(true);
            s.SetLowAlarmHold(true);
            s.SetSounderEnabled(false);
        });
        EXPECT_EQ(Alarms().LevelField()->text(), c.Shown);
        EXPECT_TRUE(Alarms().LedBox()->isChecked());
        EXPECT_TRUE(Alarms().HoldBox()->isChecked());
        EXPECT_FALSE(Alarms().SounderBox()->isChecked());
    }
}

TEST_F(CoRoute, LedBoxSwitchesTheIndicatorAtOnceAndTheControlsFollow)
{
    OpenAlarms(9, [](LoggerSettings& s) { s.SetLowAlarmEnabled(false); });
    CSetupCOAlarmsForm& page = Alarms();
    const std::vector<QWidget*> controls{page.LevelField(), page.HoldBox(), page.SounderBox(), page.LevelsButton()};
    // The texts of the level and hold rows go with them; the rest of the page stays.
    const auto labelEnabled = [&page](const QString& text) {
        for (const QLabel* l : page.findChildren<QLabel*>())
            if (l->text() == text)
                return l->isEnabled();
        ADD_FAILURE() << text.toStdString();
        return false;
    };
    for (bool on : {false, true, false}) {
        if (page.LedBox()->isChecked() != on)
            page.LedBox()->click();
        EXPECT_EQ(h.App().Logger().Settings.HasStatus(status_flag::LowAlarmEnabled), on);
        for (QWidget* w : controls)
            EXPECT_EQ(w->isEnabled(), on) << w->metaObject()->className();
        EXPECT_EQ(labelEnabled("Warning Level:-"), on);
        EXPECT_EQ(labelEnabled("ppm CO"), on);
        EXPECT_EQ(labelEnabled("the value has returned below the set level."), on);
        EXPECT_TRUE(labelEnabled("Select the Carbon Monoxide (CO) trigger level."));
        EXPECT_TRUE(page.LedBox()->isEnabled());
    }
    // Nothing reached the logger itself.
    EXPECT_FALSE(OnLogger().HasStatus(status_flag::LowAlarmEnabled));
}

TEST_F(CoRoute, BackFromTheWarningLevelSavesNothing)
{
    OpenAlarms(11, [](LoggerSettings& s) { s.SetLowAlarmRaw(RawOf(s, 35)); s.SetLowAlarmEnabled(true); });
    Choose(true, "120", false, true);
    Alarms().BackButton()->click();
    ASSERT_EQ(h.App().CurrentPageIndex(), wizard_page::CoName);
    Name().NextButton()->click();
    EXPECT_EQ(Alarms().LevelField()->text(), "35");
    EXPECT_FALSE(Alarms().HoldBox()->isChecked());
    EXPECT_TRUE(h.prompter.shown.empty());
}

// ---- The exposure table --------------------------------------------------------------

TEST_F(CoRoute, CoLevelsShowsTheExposureTableModallyUntilOK)
{
    OpenAlarms(9, [](LoggerSettings& s) { s.SetLowAlarmEnabled(true); });
    QString title;
    bool modal = false;
    QStringList shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CSetupCOTableDlg*>(w);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            title = dialog->windowTitle();
            modal = dialog->isModal();
            for (const QLabel* l : dialog->findChildren<QLabel*>())
                shown << l->text();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            ASSERT_EQ(buttons->buttons().size(), 1);
            EXPECT_EQ(buttons->buttons()[0]->text(), "OK");
            buttons->buttons()[0]->click();
        }
    });
    Alarms().LevelsButton()->click();

    EXPECT_EQ(title, "Vantrel USB");
    EXPECT_TRUE(modal);
    for (const char* text :
         {"The effects of Carbon Monoxide exposure", "ppm CO", "Time exposed", "Symptoms", "50", "N/A", "200",
          "2 - 3 hours", "400", "1 - 2 hours", "800", "45 minutes",
          "Safety level as specified by the Health and Safety Executive\n(HSE) in the UK.",
          "Headache, dizziness, nausea, convulsions within 45 minutes.\nUnconscious within 2 hours. Death can occur "
          "within 2-3\nhours.",
          "- ppm CO, parts per million Carbon Monoxide",
          "- This table is for guidance only. National safety standards vary from country to country.",
          "   If unsure, check with your appropriate national body."})
        EXPECT_TRUE(shown.contains(text)) << text;
    EXPECT_EQ(h.App().CurrentPageIndex(), wizard_page::CoAlarms);
}

} // namespace
