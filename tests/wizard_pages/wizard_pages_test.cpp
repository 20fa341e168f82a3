/*
 * Drives the logger setup wizard through a simulated application harness and checks what ends up
 * in the app's in-memory logger and in the simulated device. A harness is attached to preset
 * settings and started, and the setup button on page 0 enters the wizard. Tests then fill page
 * widgets directly, press their buttons, and read the current page index to see where the wizard
 * went; the harness prompter records each message shown. Parameterized route tests walk each
 * logger type from its first page to summary page 4 and inspect what was written. Fixture tests
 * probe refusals, focus, cancelling, the start clock and the status page afterwards.
 */
#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "status_download/status_info_form.h"
#include "wizard_pages/alarm_forms.h"
#include "wizard_pages/mode_forms.h"
#include "wizard_pages/name_forms.h"
#include "wizard_pages/numeric_edit.h"
#include "wizard_pages/start_forms.h"
#include "wizard_pages/summary_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Pages = std::vector<int>;
using Texts = std::vector<std::string>;

// Prefixed to "C" or "F" so expected texts match the alarm list rows and unit labels exactly.
const QString kDegree = QString(QChar(0x00B0));

// findText returns -1 when no row matches, so a misspelt row text fails here rather than silently
// selecting nothing. ASSERT_GE in a void helper leaves only this helper, so the calling test keeps
// running after the failure is recorded.
void Choose(QComboBox* list, const QString& text)
{
    const int row = list->findText(text);
    ASSERT_GE(row, 0) << text.toStdString() << " is not a row";
    list->setCurrentIndex(row);
}

// A static_cast with no check: the caller must name the class that really lives at that page
// index, or the reference is meaningless.
template <class Page>
Page& PageAt(CAppHarness& h, int index)
{
    return static_cast<Page&>(*h.App().Page(index));
}

// Fixture for single-page tests, with one harness per test; Begin must be called before any page
// is touched.
class Wizard : public testing::Test {
protected:
    template <class Page>
    Page& At(int index)
    {
        return PageAt<Page>(h, index);
    }
    int Current() { return h.App().CurrentPageIndex(); }
    // Re-attaching is allowed, but the harness is started only on the first call, guarded by
    // started_. Showing page 0 and clicking its setup button leaves the wizard on its first page
    // for the attached logger type.
    void Begin(const LoggerSettings& settings)
    {
        h.Attach(settings);
        if (!started_)
            h.Start();
        started_ = true;
        h.App().ShowPage(0);
        static_cast<CVantrelUSBView&>(*h.App().Page(0)).SetupButton()->click();
    }
    CWizardPage& CurrentPage() { return static_cast<CWizardPage&>(*h.App().Page(Current())); }
    // The app's own copy of the settings, which the pages edit as the user works;
    // h.State().Settings is the simulated device, which changes only when the wizard writes.
    LoggerSettings InMemory() { return h.App().Logger().Settings; }

    CAppHarness h;

private:
    // Set by the first Begin so a second call does not start the harness again.
    bool started_ = false;
};

// ---- The seven routes, end to end ----------------------------------------------

struct RouteCase {
    // Also used as the generated test name, so it must stay unique and contain only letters,
    // digits and underscores.
    const char* Name;
    // Attached to the harness before it starts; its logger type decides which pages the wizard
    // shows.
    LoggerSettings Attached;
    // Compared with the page indices the driving loop records, including the final summary page 4.
    Pages Route; // every page shown, first to summary
    // What the user does on a page before "Next >" or "&Finish".
    std::map<int, std::function<void(CAppHarness&)>> Fill;
    // The logger's block read back, and a logger object to read its levels.
    std::function<void(const LoggerSettings&, const CLogger&)> Check;
};

// Found by gtest through argument-dependent lookup, so failure messages print the case name
// instead of raw bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.Name; }

// Every route starts at second 0 in the harness clock's fixed year and month, so only day, hour,
// minute and the delay in seconds vary per case.
void ExpectStart(const LoggerSettings& s, int day, int hour, int minute, std::uint32_t delay)
{
    EXPECT_TRUE(s.IsLogging());
    EXPECT_EQ(s.ActionCode(), 0);
    EXPECT_EQ(s.StartYear(), 9);
    EXPECT_EQ(s.StartMonth(), 6);
    EXPECT_EQ(s.StartDay(), day);
    EXPECT_EQ(s.StartHour(), hour);
    EXPECT_EQ(s.StartMinute(), minute);
    EXPECT_EQ(s.StartSecond(), 0);
    EXPECT_EQ(s.StartDelay(), delay);
}

// Seven cases, one per route shape; pages without a Fill entry are passed with their defaults.
std::vector<RouteCase> RouteCases()
{
    std::vector<RouteCase> cases;

    // The check expects "Freezer 2", so the leading blanks typed here are stripped before saving,
    // and "5 Min" becomes 300 seconds. Both enable boxes start unchecked for this logger, so each
    // click turns an alarm on; the high list opens on 30.0 °C among 256 rows.
    cases.push_back({"Type1NameWithoutLeadingBlanksCelsiusAlarmsImmediateStart",
                     TemperatureLogger(1),
                     {1, 2, 3, 4},
                     {{1,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupNameForm>(h, 1);
                           p.NameField()->setText("   Freezer 2");
                           Choose(p.RateList(), "5 Min (56 Days)");
                       }},
                      {2,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupAlarmsForm>(h, 2);
                           EXPECT_EQ(p.HighList()->currentText(), "30.0 " + kDegree + "C");
                           EXPECT_EQ(p.HighList()->count(), 256);
                           p.HighEnableBox()->click();
                           p.LowEnableBox()->click();
                           Choose(p.HighList(), "30.0 " + kDegree + "C");
                           Choose(p.LowList(), "-20.0 " + kDegree + "C");
                           p.HighHoldBox()->setChecked(true);
                       }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.GetLoggerName(), "Freezer 2");
                         EXPECT_EQ(s.SampleInterval(), 300);
                         EXPECT_EQ(s.Bytes()[34], 140);
                         EXPECT_EQ(s.Bytes()[35], 40);
                         EXPECT_EQ(s.StatusFlags() & 0xFF, 0x07);
                         EXPECT_EQ(s.UnitOptions(), 0);
                         ExpectStart(s, 20, 12, 0, 0);
                     }});

    // With the high alarm already on, only the low box needs a click. After switching to
    // Fahrenheit the lists hold 230 rows and the levels are converted: 30.0 °C x 9/5 + 32 = 86 °F
    // for high and 10 °C gives 50 °F for low. Moving the picker to 12:02 against the clock's 12:00
    // gives minute 2 and a 120 second delay.
    LoggerSettings type2 = TemperatureLogger(2);
    type2.SetHighAlarmEnabled(true);
    cases.push_back({"Type2CelsiusToFahrenheitConvertsTheAlarmsAndStartsInTwoMinutes",
                     type2,
                     {1, 2, 3, 4},
                     {{1,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupNameForm>(h, 1);
                           p.FahrenheitButton()->click();
                           Choose(p.RateList(), "1 Hour (1.8 Yrs)");
                       }},
                      {2,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupAlarmsForm>(h, 2);
                           EXPECT_EQ(p.HighList()->count(), 230);
                           EXPECT_EQ(p.HighList()->currentText(), "86 " + kDegree + "F");
                           EXPECT_EQ(p.LowList()->currentText(), "50 " + kDegree + "F");
                           p.LowEnableBox()->click();
                       }},
                      {3, [](CAppHarness& h) { PageAt<CSetupStartForm>(h, 3).TimePicker()->setTime(QTime(12, 2, 0)); }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.UnitOptions(), 1);
                         EXPECT_EQ(s.CalGain(), 1.0f);
                         EXPECT_EQ(s.CalOffset(), -40.0f);
                         EXPECT_EQ(s.Bytes()[34], 126);
                         EXPECT_EQ(s.Bytes()[35], 90);
                         EXPECT_EQ(s.SampleInterval(), 3600);
                         EXPECT_EQ(s.StatusFlags() & 0xFF, 0x03);
                         ExpectStart(s, 20, 12, 2, 120);
                     }});

    // This type adds humidity page 7 between the alarm and start pages. The raw humidity level is
    // half the shown percent, as traced here: raw 131 is shown as "65.5 %", and picking 80.0 % and
    // 20.5 % stores 160 and 41. Choosing the next day keeps 12:00 but gives day 21 and a delay of
    // 86400 seconds, one whole day; the name is untouched and stays the attached one.
    LoggerSettings type3 = TemperatureLogger(3);
    type3.SetRhHighAlarmRaw(131);
    cases.push_back({"Type3HumidityAlarmsAndAStartTomorrow",
                     type3,
                     {1, 2, 7, 3, 4},
                     {{7,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupRHAlarmsForm>(h, 7);
                           EXPECT_EQ(p.HighList()->currentText(), "65.5 %");
                           EXPECT_EQ(p.HighList()->count(), 201);
                           p.HighEnableBox()->click();
                           p.LowEnableBox()->click();
                           Choose(p.HighList(), "80.0 %");
                           Choose(p.LowList(), "20.5 %");
                           p.LowHoldBox()->setChecked(true);
                       }},
                      {3,
                       [](CAppHarness& h) {
                           PageAt<CSetupStartForm>(h, 3).DatePicker()->setDate(QDate(2009, 6, 21));
                       }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.GetLoggerName(), "Cold Room 4");
                         EXPECT_EQ(s.SampleInterval(), 60);
                         EXPECT_EQ(s.RhHighAlarmRaw(), 160);
                         EXPECT_EQ(s.RhLowAlarmRaw(), 41);
                         EXPECT_EQ(s.StatusFlags() & 0xFF, 0xB0);
                         ExpectStart(s, 21, 12, 0, 86400);
                     }});

    // The gain and offset are set before attaching because the lite pages derive their levels from
    // them. The lite name page offers no rate, so the expected 1800 second interval comes from the
    // logger itself. The check reads levels through a CLogger rather than raw bytes because their
    // encoding depends on that scaling; the list tops out at 122 °F among 55 rows.
    LoggerSettings lite = StoppedLogger(8);
    lite.SetCalGain(0.0001f);
    lite.SetCalOffset(0.0f);
    cases.push_back({"Type8LiteLoggerInFahrenheitWithItsFixedInterval",
                     lite,
                     {11, 12, 3, 4},
                     {{11,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupLiteNameForm>(h, 11);
                           p.NameField()->setText("Lite 1");
                           p.FahrenheitButton()->click();
                       }},
                      {12,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupLiteAlarmsForm>(h, 12);
                           EXPECT_EQ(p.HighList()->count(), 55);
                           EXPECT_EQ(p.HighList()->itemText(0), "122 " + kDegree + "F");
                           p.HighEnableBox()->click();
                           p.LowEnableBox()->click();
                           Choose(p.HighList(), "72 " + kDegree + "F");
                           Choose(p.LowList(), "14 " + kDegree + "F");
                       }}},
                     [](const LoggerSettings& s, const CLogger& logger) {
                         EXPECT_EQ(s.GetLoggerName(), "Lite 1");
                         EXPECT_EQ(s.UnitOptions(), 1);
                         EXPECT_EQ(s.SampleInterval(), 1800);
                         EXPECT_NEAR(logger.GetHighAlarmValue(), 72.0, 0.01);
                         EXPECT_NEAR(logger.GetLowAlarmValue(), 14.0, 0.01);
                         EXPECT_EQ(s.StatusFlags() & 0xFF, 0x03);
                         ExpectStart(s, 20, 12, 0, 0);
                     }});

    // The preset unit options and units text make the wizard open the thermocouple name page 16
    // and the typed-level alarm page 10. Counting labels that read "°F" shows both unit labels on
    // page 10 follow the scale chosen on page 16. The low level is encoded like the high one:
    // (-100 + 328) x 10 = 2280, while the typed texts are kept as entered.
    LoggerSettings tc = StoppedLogger(10);
    tc.SetUnitOptions(0x20);
    tc.SetUnitsText("\xB0" "C");
    cases.push_back({"Type10ThermocoupleTypeScaleAndTypedAlarmsSendTheWholeBlock",
                     tc,
                     {16, 10, 3, 4},
                     {{16,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupTCNameForm>(h, 16);
                           EXPECT_EQ(p.ThermocoupleList()->currentText(), "K-Type");
                           p.NameField()->setText("Kiln 1");
                           Choose(p.ThermocoupleList(), "J-Type");
                           p.FahrenheitButton()->click();
                           Choose(p.RateList(), "1 Sec (9 Hrs)");
                       }},
                      {10,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupVoltageAlarmsForm>(h, 10);
                           int unitLabels = 0;
                           for (const QLabel* l : p.findChildren<QLabel*>())
                               unitLabels += l->text() == kDegree + "F" ? 1 : 0;
                           EXPECT_EQ(unitLabels, 2);
                           p.HighEnableBox()->click();
                           p.LowEnableBox()->click();
                           p.DisableLedsBox()->click();
                           p.HighField()->setText("800");
                           p.LowField()->setText("-100");
                       }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.GetLoggerName(), "Kiln 1");
                         EXPECT_EQ(s.UnitOptions(), 0x11);
                         EXPECT_EQ(s.GetUnitsText(), "\xB0" "F"); // beyond the first 64 bytes
                         EXPECT_EQ(s.SampleInterval(), 1);
                         EXPECT_EQ(s.HighAlarmRaw(), 11280); // (800 + 328) x 10
                         EXPECT_EQ(s.LowAlarmRaw(), 2280);
                         EXPECT_EQ(s.GetHighAlarmText(), "800");
                         EXPECT_EQ(s.GetLowAlarmText(), "-100");
                         EXPECT_TRUE(s.HasMode(mode_flag::LedsDisabled));
                         EXPECT_EQ(s.StatusFlags() & 0xFF, 0x03);
                         ExpectStart(s, 20, 12, 0, 0);
                     }});

    // The display page 17 comes after the name page, and the push-button page 18 takes the place
    // of start page 3. Choosing push-button start disables both pickers, yet the check still
    // expects logging with a zero delay and the push-button start pending.
    cases.push_back({"Type12DisplayOverwriteAndPushButtonStart",
                     TemperatureLogger(12),
                     {1, 17, 2, 7, 18, 4},
                     {{17,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupLCDForm>(h, 17);
                           EXPECT_TRUE(p.DisplayButton(0)->isChecked());
                           p.DisplayButton(1)->click();
                           p.StorageButton(1)->click();
                       }},
                      {18,
                       [](CAppHarness& h) {
                           auto& p = PageAt<CSetupPushToStartForm>(h, 18);
                           EXPECT_TRUE(p.StartButton(0)->isChecked());
                           p.StartButton(1)->click();
                           EXPECT_FALSE(p.TimePicker()->isEnabled());
                           EXPECT_FALSE(p.DatePicker()->isEnabled());
                       }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.ModeFlags() & 0xF0, 0xF0); // overwrite, display on, timed, push button
                         EXPECT_TRUE(s.IsPushButtonPending());
                         ExpectStart(s, 20, 12, 0, 0);
                     }});

    // The storage page 19 replaces the display page of type 12, and only its second button is
    // pressed.
    cases.push_back({"Type13OverwriteWhenFullImmediateStart",
                     TemperatureLogger(13),
                     {1, 19, 2, 7, 3, 4},
                     {{19, [](CAppHarness& h) { PageAt<CSetupStorageModeForm>(h, 19).StorageButton(1)->click(); }}},
                     [](const LoggerSettings& s, const CLogger&) {
                         EXPECT_EQ(s.ModeFlags() & 0xF0, 0x10);
                         EXPECT_EQ(s.Bytes()[34], 140);
                         EXPECT_EQ(s.Bytes()[35], 100);
                         ExpectStart(s, 20, 12, 0, 0);
                     }});
    return cases;
}

// A fresh harness per parameter, so no route sees another's state.
class WizardRoute : public testing::TestWithParam<RouteCase> {
protected:
    CAppHarness h;
};

TEST_P(WizardRoute, DrivenThroughThePagesTheLoggerHoldsWhatWasChosen)
{
    const RouteCase& c = GetParam();
    h.Attach(c.Attached);
    // The route test starts the harness directly, without the Wizard fixture's Begin, because each
    // parameter has its own harness.
    h.Start();
    static_cast<CVantrelUSBView&>(*h.App().Page(0)).SetupButton()->click();

    Pages shown;
    // The guard of 8 clicks stops the loop if a page refuses Next and keeps its index; the
    // recorded pages then differ from Route and the test fails instead of hanging.
    for (int guard = 0; guard < 8 && h.App().CurrentPageIndex() != 4; ++guard) {
        const int index = h.App().CurrentPageIndex();
        shown.push_back(index);
        // dynamic_cast, unlike PageAt, checks the type, so a non-wizard page on the route fails
        // with its index.
        auto* page = dynamic_cast<CWizardPage*>(h.App().Page(index));
        ASSERT_NE(page, nullptr) << "page " << index;
        if (const auto fill = c.Fill.find(index); fill != c.Fill.end())
            fill->second(h);
        page->NextButton()->click();
    }
    shown.push_back(h.App().CurrentPageIndex());
    EXPECT_EQ(shown, c.Route);
    // An empty prompter list means no page showed a message anywhere along the route.
    EXPECT_EQ(h.prompter.Texts(), Texts{});

    // The device state is read before the summary's OK, so the wizard has written to the logger by
    // the time it reaches page 4. RecomputeScaling is needed before Check because level getters
    // such as GetHighAlarmValue use the scaling derived from those settings.
    CLogger logger;
    logger.Settings = h.State().Settings;
    logger.RecomputeScaling();
    c.Check(logger.Settings, logger);

    auto& summary = PageAt<CSetupSummaryForm>(h, 4);
    EXPECT_EQ(summary.CentredLabel()->text(), "KALMOR");
    summary.OkButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

// The name generator reuses RouteCase::Name, so the test names read as the case names.
INSTANTIATE_TEST_SUITE_P(Routes, WizardRoute, testing::ValuesIn(RouteCases()),
                         [](const testing::TestParamInfo<RouteCase>& c) { return std::string(c.param.Name); });

// ---- Name pages ----------------------------------------------------------------

TEST_F(Wizard, ARefusedNameKeepsThePageAndWhatWasTypedAndFocusesTheName)
{
    // The first page disables Back. The field accepts 255 characters, yet a 16 character name is
    // refused on Next, so the length limit is enforced when the page is left, not while typing.
    Begin(TemperatureLogger(1));
    auto& page = At<CSetupNameForm>(1);
    EXPECT_FALSE(page.BackButton()->isEnabled());
    EXPECT_EQ(page.NameField()->maxLength(), 255);
    struct Refusal {
        QString Typed;
        const Message& Shown;
    };
    const Refusal refusals[] = {{"   ", msg::NameEmpty}, {"Sixteen chars ok", msg::NameTooLong}, {"Room(2)", msg::NameUnsupportedCharacter}};
    for (const Refusal& r : refusals) {
        h.prompter.shown.clear();
        page.NameField()->setText(r.Typed);
        // Moving focus away first proves the page itself puts the focus back on the name field
        // after refusing.
        page.BackButton()->setFocus(); // the focus stands elsewhere when Next is pressed
        page.NextButton()->click();
        EXPECT_EQ(Current(), 1) << r.Typed.toStdString();
        EXPECT_EQ(h.prompter.Texts(), Texts{std::string(r.Shown.Text)});
        EXPECT_EQ(page.NameField()->text(), r.Typed);
        EXPECT_EQ(page.focusWidget(), page.NameField());
    }
    // None of the refused names reaches memory; the attached name is still there.
    EXPECT_EQ(InMemory().GetLoggerName(), "Cold Room 4");
}

// Returning to the name page keeps Fahrenheit checked; pressing Next again must not convert a
// second time, which would turn 86 into about 187. Byte 34 matches the Celsius-to-Fahrenheit route
// for the same reason.
TEST_F(Wizard, AScaleChangeConvertsTheAlarmsOnceEvenAfterBackAndNext)
{
    Begin(TemperatureLogger(1));
    At<CSetupNameForm>(1).FahrenheitButton()->click();
    At<CSetupNameForm>(1).NextButton()->click();
    ASSERT_EQ(Current(), 2);
    EXPECT_EQ(At<CSetupAlarmsForm>(2).HighList()->currentText(), "86 " + kDegree + "F");
    At<CSetupAlarmsForm>(2).BackButton()->click();
    ASSERT_EQ(Current(), 1);
    EXPECT_TRUE(At<CSetupNameForm>(1).FahrenheitButton()->isChecked());
    At<CSetupNameForm>(1).NextButton()->click();
    EXPECT_EQ(At<CSetupAlarmsForm>(2).HighList()->currentText(), "86 " + kDegree + "F");
    EXPECT_EQ(InMemory().Bytes()[34], 126);
}

// ---- Alarm pages ---------------------------------------------------------------

TEST_F(Wizard, AnEnableBoxWritesAtOnceAndCancelWritesNothingToTheLogger)
{
    // The copy of the device settings taken here is compared after Cancel to show that the device
    // never changed.
    Begin(TemperatureLogger(1));
    const LoggerSettings attached = h.State().Settings;
    At<CSetupNameForm>(1).NameField()->setText("Renamed");
    At<CSetupNameForm>(1).NextButton()->click();
    auto& alarms = At<CSetupAlarmsForm>(2);
    EXPECT_FALSE(alarms.HighList()->isEnabled());
    EXPECT_FALSE(alarms.HighHoldBox()->isEnabled());
    // The click writes the alarm flag to memory at once and unlocks only the high list and hold
    // box; the low controls stay disabled.
    alarms.HighEnableBox()->click();
    EXPECT_TRUE(InMemory().HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_TRUE(alarms.HighList()->isEnabled());
    EXPECT_TRUE(alarms.HighHoldBox()->isEnabled());
    EXPECT_FALSE(alarms.LowList()->isEnabled());

    // An unchanged driver call count shows Cancel reached nothing on the device, not merely that
    // the values came out equal.
    const int callsBefore = h.DriverCalls();
    alarms.CancelButton()->click();
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(h.DriverCalls(), callsBefore);
    EXPECT_EQ(h.State().Settings, attached);
    // The edits stay in memory only.
    EXPECT_EQ(InMemory().GetLoggerName(), "Renamed");
    EXPECT_TRUE(InMemory().HasStatus(status_flag::HighAlarmEnabled));
}

// An equal high and low level is refused and the wizard stays on page 2; half a degree higher is
// accepted, and this type moves on to humidity page 7.
TEST_F(Wizard, HighNotAboveLowStaysWithTheFocusOnTheHighList)
{
    LoggerSettings s = TemperatureLogger(3);
    s.SetHighAlarmEnabled(true);
    s.SetLowAlarmEnabled(true);
    Begin(s);
    At<CSetupNameForm>(1).NextButton()->click();
    auto& alarms = At<CSetupAlarmsForm>(2);
    Choose(alarms.HighList(), "25.0 " + kDegree + "C");
    Choose(alarms.LowList(), "25.0 " + kDegree + "C");
    alarms.NextButton()->click();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(msg::HighNotAboveLow.Text)});
    EXPECT_EQ(alarms.focusWidget(), alarms.HighList());

    Choose(alarms.HighList(), "25.5 " + kDegree + "C");
    alarms.NextButton()->click();
    EXPECT_EQ(Current(), 7);
}

// The field takes at most 7 characters. An out-of-range 1400 is refused, replaced by the limit
// written with one decimal, "1300.0", and the focus goes back to the field.
TEST_F(Wizard, ATypedLevelOutOfRangeIsPutBackWithTheFocusOnItsField)
{
    LoggerSettings s = StoppedLogger(10);
    s.SetUnitOptions(0x20);
    s.SetUnitsText("\xB0" "C");
    Begin(s);
    At<CSetupTCNameForm>(16).NextButton()->click();
    auto& alarms = At<CSetupVoltageAlarmsForm>(10);
    EXPECT_EQ(alarms.HighField()->maxLength(), 7);
    alarms.HighEnableBox()->click();
    alarms.HighField()->setText("1400");
    alarms.NextButton()->click();
    EXPECT_EQ(Current(), 10);
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(msg::HighAlarmOutOfRange.Text)});
    EXPECT_EQ(alarms.HighField()->text(), "1300.0");
    EXPECT_EQ(alarms.focusWidget(), alarms.HighField());

    // What was typed is taken as leaving the field would take it, even when
    // the button is pressed with the focus still in the field.
    alarms.HighField()->setText("25");
    // The accepted "25" is stored reformatted as "25.0", and this type goes straight to start page
    // 3.
    alarms.NextButton()->click();
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(InMemory().GetHighAlarmText(), "25.0");
}

// ---- Start pages ---------------------------------------------------------------

class StartPage : public Wizard {
protected:
    // Reaches the start page on a type 1 logger using each page's defaults; a type with extra
    // pages would not land on index 3.
    CSetupStartForm& ToStartPage()
    {
        Begin(TemperatureLogger(1));
        At<CSetupNameForm>(1).NextButton()->click();
        At<CSetupAlarmsForm>(2).NextButton()->click();
        EXPECT_EQ(Current(), 3);
        return At<CSetupStartForm>(3);
    }
};

// OnClockTimer is called directly instead of waiting on the 500 ms timer, after the harness clock
// has been moved five seconds on.
TEST_F(StartPage, ThePickersFollowTheClockUntilTheUserChangesOne)
{
    CSetupStartForm& page = ToStartPage();
    EXPECT_TRUE(page.ClockTimer().isActive());
    EXPECT_EQ(page.ClockTimer().interval(), 500);
    EXPECT_EQ(page.TimePicker()->time(), QTime(12, 0, 0));
    EXPECT_EQ(page.DatePicker()->minimumDate(), QDate(2009, 6, 20));
    // The last day whose two-digit year the logger reads back as itself.
    EXPECT_EQ(page.DatePicker()->maximumDate(), QDate(2069, 12, 31));

    h.clock.Set({2009, 6, 20, 12, 0, 5});
    page.OnClockTimer();
    EXPECT_EQ(page.TimePicker()->time(), QTime(12, 0, 5));

    // A user change to a picker stops the timer and clears the wizard's StartClockFlag, so a later
    // tick leaves the picked time alone.
    page.TimePicker()->setTime(QTime(13, 30, 0));
    EXPECT_FALSE(page.ClockTimer().isActive());
    EXPECT_FALSE(h.App().Wizard().StartClockFlag);
    h.clock.Set({2009, 6, 20, 12, 0, 9});
    page.OnClockTimer();
    EXPECT_EQ(page.TimePicker()->time(), QTime(13, 30, 0));
}

TEST_F(StartPage, BackAndCancelStopTheClock)
{
    CSetupStartForm& page = ToStartPage();
    // Leaving the page stops the clock; coming back through Next restarts it, and Cancel stops it
    // and clears the flag too.
    page.BackButton()->click();
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(page.ClockTimer().isActive());
    At<CSetupAlarmsForm>(2).NextButton()->click();
    EXPECT_TRUE(page.ClockTimer().isActive());
    page.CancelButton()->click();
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(page.ClockTimer().isActive());
    EXPECT_FALSE(h.App().Wizard().StartClockFlag);
}

TEST_F(StartPage, ATimeInThePastIsRefusedAndNothingIsWritten)
{
    CSetupStartForm& page = ToStartPage();
    const LoggerSettings attached = h.State().Settings;
    // 11:58 is before the clock's 12:00, so Next is refused and the device stays as attached.
    // Setting the picker already counts as a user change, which is why the timer is off.
    page.TimePicker()->setTime(QTime(11, 58, 0));
    page.NextButton()->click();
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(msg::StartTimeInPast.Text)});
    EXPECT_EQ(h.State().Settings, attached);
    EXPECT_FALSE(page.ClockTimer().isActive());
}

TEST_F(StartPage, AnotherLoggerPluggedInIsNotWritten)
{
    CSetupStartForm& page = ToStartPage();
    // Changing the device's serial number after the wizard began makes Next refuse with a single
    // message and leave the device not logging.
    h.Modify([](SimulatedLoggerState& s) { s.Settings.SetSerialNumber(4321); });
    page.NextButton()->click();
    EXPECT_EQ(Current(), 3);
    ASSERT_EQ(h.prompter.shown.size(), 1u);
    EXPECT_FALSE(h.State().Settings.IsLogging());
}

TEST_F(Wizard, APushButtonStartIsOfferedAgainWithThePickersDisabled)
{
    LoggerSettings s = TemperatureLogger(12);
    s.SetPushButtonStart(true);
    Begin(s);
    // Each page on the way is passed with its defaults to reach the push-button start page 18.
    for (int page : {1, 17, 2, 7})
        At<CWizardPage>(page).NextButton()->click();
    ASSERT_EQ(Current(), 18);
    auto& start = At<CSetupPushToStartForm>(18);
    // A pending push-button start on the attached logger is offered again as the selected choice,
    // with the pickers disabled and the clock stopped.
    EXPECT_TRUE(start.StartButton(1)->isChecked());
    EXPECT_FALSE(start.TimePicker()->isEnabled());
    EXPECT_FALSE(start.ClockTimer().isActive());

    // Immediate start follows the clock again; a picker change turns it into a delayed start.
    start.StartButton(0)->click();
    EXPECT_TRUE(start.TimePicker()->isEnabled());
    EXPECT_TRUE(start.ClockTimer().isActive());
    // Moving the picker switches the choice to the delayed-start button; 12:10 against the clock's
    // 12:00 gives a 600 second delay, and the push-button mode is cleared in what is written.
    start.TimePicker()->setTime(QTime(12, 10, 0));
    EXPECT_TRUE(start.StartButton(2)->isChecked());
    EXPECT_FALSE(start.ClockTimer().isActive());
    start.NextButton()->click();
    EXPECT_EQ(Current(), 4);
    const LoggerSettings written = h.State().Settings;
    EXPECT_EQ(written.StartDelay(), 600u);
    EXPECT_FALSE(written.HasMode(mode_flag::PushButtonStart));
}

// ---- After the commit ----------------------------------------------------------

TEST_F(Wizard, TheStatusPageShowsTheLoggerLoggingWithTheWizardsSettings)
{
    // Builds a delayed start through the wizard and confirms it on the summary page before opening
    // the status page.
    Begin(TemperatureLogger(1));
    auto& name = At<CSetupNameForm>(1);
    name.NameField()->setText("Dairy 7");
    Choose(name.RateList(), "30 Min (11 Mths)");
    name.NextButton()->click();
    auto& alarms = At<CSetupAlarmsForm>(2);
    alarms.HighEnableBox()->click();
    Choose(alarms.HighList(), "8.0 " + kDegree + "C");
    alarms.NextButton()->click();
    At<CSetupStartForm>(3).TimePicker()->setTime(QTime(14, 15, 0));
    At<CSetupStartForm>(3).NextButton()->click();
    ASSERT_EQ(Current(), 4);
    At<CSetupSummaryForm>(4).OkButton()->click();

    // The frame's current-status action opens status page 6, whose rows show the name, start mode,
    // start time and date, interval and high alarm level the wizard wrote.
    h.Frame().CurrentStatusAction()->trigger();
    ASSERT_EQ(Current(), 6);
    auto& status = At<CStatusInfoForm>(6);
    EXPECT_EQ(status.RowText(1)->text(), "Dairy 7");
    EXPECT_EQ(status.RowText(2)->text(), "Delayed Start");
    EXPECT_EQ(status.RowText(3)->text(), "14:15:00");
    EXPECT_EQ(status.RowText(4)->text(), "2009-06-20");
    EXPECT_EQ(status.RowText(6)->text(), "30 Minutes");
    // Only the start is compared because the row continues with the level's unit text.
    EXPECT_TRUE(status.RowText(8)->text().startsWith("8.0"));
}

} // namespace
