// How the set-up pages read and answer the keyboard: every text fits its place
// at the usual screen densities, Tab runs through each page as it reads, the
// control a check sends the user back to shows the focus, the long level lists
// open to a manageable height, and the typed alarm fields name their unit.

#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/messages.h"
#include "simulator/sim_factory.h"
#include "wizard_pages/alarm_forms.h"
#include "wizard_pages/co_forms.h"
#include "wizard_pages/mode_forms.h"
#include "wizard_pages/name_forms.h"
#include "wizard_pages/numeric_edit.h"
#include "wizard_pages/pressure_form.h"
#include "wizard_pages/start_forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wizard_page;

const QString kDegree = QString(QChar(0x00B0));

// The program's font as a screen of this density draws it: the same point
// size in more pixels. The pages lay themselves out from the font when they
// are made, so a program started under it is laid out as on that screen.
class CScreenDensity {
public:
    explicit CScreenDensity(int dpi) : saved_(QApplication::font())
    {
        QFont font = saved_;
        font.setPixelSize(static_cast<int>(std::lround(saved_.pointSizeF() * dpi / 72.0)));
        QApplication::setFont(font);
    }
    ~CScreenDensity() { QApplication::setFont(saved_); }
    CScreenDensity(const CScreenDensity&) = delete;
    CScreenDensity& operator=(const CScreenDensity&) = delete;

private:
    QFont saved_;
};

std::string Where(const QWidget& w)
{
    std::ostringstream s;
    s << w.width() << "x" << w.height() << " at " << w.x() << "," << w.y();
    return s.str();
}

// Every text of the page that its place cuts: a label lower than its lines
// need at its width, a one-line label narrower than its text, a box or round
// button narrower than its mark and text or lower than either.
std::vector<std::string> CutTexts(const QWidget& page)
{
    std::vector<std::string> cut;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&page) || label->text().isEmpty())
            continue;
        const QSize room = label->size();
        const int height = label->wordWrap() ? label->heightForWidth(room.width()) : label->sizeHint().height();
        const int width = label->wordWrap() ? 0 : label->sizeHint().width();
        if (height > room.height() || width > room.width())
            cut.push_back(label->text().toStdString() + " (" + Where(*label) + ", needs " + std::to_string(width) +
                          "x" + std::to_string(height) + ")");
    }
    for (const QAbstractButton* box : page.findChildren<QAbstractButton*>()) {
        if (!box->isVisibleTo(&page) || qobject_cast<const QPushButton*>(box) != nullptr)
            continue;
        // The style's hint adds a margin round the mark that the place need
        // not give; the line of text and the mark must fit.
        const bool round = qobject_cast<const QRadioButton*>(box) != nullptr;
        const int mark = box->style()->pixelMetric(
            round ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, box);
        const int height = std::max(box->fontMetrics().height(), mark);
        const int width = box->sizeHint().width();
        if (height > box->height() || width > box->width())
            cut.push_back(box->text().toStdString() + " (" + Where(*box) + ", needs " + std::to_string(width) + "x" +
                          std::to_string(height) + ")");
    }
    return cut;
}

void OpenSetUp(CAppHarness& h)
{
    h.App().ShowPage(MainMenu);
    static_cast<CVantrelUSBView&>(*h.App().Page(MainMenu)).SetupButton()->click();
}

// ---- Every text fits ---------------------------------------------------------------

struct DensityCase {
    const char* Name;
    int Dpi;
};

void PrintTo(const DensityCase& c, std::ostream* os) { *os << c.Name; }

class TextsFit : public testing::TestWithParam<DensityCase> {};

// Walks the route of each logger type whose pages differ, as a fresh logger of
// that type sets it up, and checks every page shown on the way.
TEST_P(TextsFit, OnEveryPageOfEveryRoute)
{
    const CScreenDensity density(GetParam().Dpi);
    CAppHarness h;
    bool started = false;
    for (int type : {1, 3, 12, 13, 8, 9, 10, 4}) {
        SCOPED_TRACE("type " + std::to_string(type));
        LoggerSettings s = FactorySettings(type, 5150, CAppHarness::kNow);
        s.SetLoggerName("Walk");
        h.Attach(s);
        if (!started)
            h.Start();
        started = true;
        OpenSetUp(h);
        for (int guard = 0; guard < 8; ++guard) {
            const int index = h.App().CurrentPageIndex();
            const QWidget& shown = *h.App().Page(index);
            EXPECT_EQ(CutTexts(shown), std::vector<std::string>{}) << "page " << index;
            if (index == Summary)
                break;
            auto& page = static_cast<CWizardPage&>(*h.App().Page(index));
            if (index == CoDisclaimer)
                static_cast<CSetupCODisclaimerForm&>(page).AgreeButton()->click();
            page.NextButton()->click();
            ASSERT_NE(h.App().CurrentPageIndex(), index) << "the route stopped on page " << index;
        }
        EXPECT_EQ(h.App().CurrentPageIndex(), Summary);
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, TextsFit, testing::Values(DensityCase{"At96Dpi", 96}, DensityCase{"At144Dpi", 144}),
                         [](const testing::TestParamInfo<DensityCase>& c) { return std::string(c.param.Name); });

// ---- Tab order ---------------------------------------------------------------------

// The control of the page that w belongs to: the page's own child that holds it.
QWidget* ControlOf(QWidget& page, QWidget* w)
{
    while (w != nullptr && w->parentWidget() != &page)
        w = w->parentWidget();
    return w;
}

std::string Describe(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return '"' + button->text().toStdString() + '"';
    std::ostringstream s;
    s << w->metaObject()->className() << " at " << w->x() << "," << w->y();
    return s.str();
}

std::vector<std::string> Describe(const std::vector<QWidget*>& widgets)
{
    std::vector<std::string> texts;
    for (const QWidget* w : widgets)
        texts.push_back(Describe(w));
    return texts;
}

// The page's controls in the order Tab reaches them, from first round to first.
std::vector<QWidget*> TabOrder(QWidget& page, QWidget* first)
{
    std::vector<QWidget*> order{first};
    QWidget* w = first;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (w == first)
            break;
        QWidget* control = ControlOf(page, w);
        if (control == nullptr || control->focusPolicy() == Qt::NoFocus || control == order.back())
            continue;
        order.push_back(control);
    }
    return order;
}

struct TabCase {
    const char* Name;
    int Page;
    // The page's controls as they read, top to bottom and left to right in
    // each row; the button row follows them.
    std::function<std::vector<QWidget*>(QWidget&)> Controls;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.Name; }

template <class Page>
Page& As(QWidget& page)
{
    return static_cast<Page&>(page);
}

std::vector<QWidget*> ListAlarmControls(QWidget& w)
{
    auto& p = As<CListAlarmsPage>(w);
    return {p.HighEnableBox(), p.LowEnableBox(), p.HighList(), p.HighHoldBox(), p.LowList(), p.LowHoldBox()};
}

std::vector<TabCase> TabCases()
{
    return {
        {"Name", Name,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupNameForm>(w);
             return {p.NameField(), p.CelsiusButton(), p.FahrenheitButton(), p.RateList()};
         }},
        {"LiteName", LiteName,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupLiteNameForm>(w);
             return {p.NameField(), p.CelsiusButton(), p.FahrenheitButton()};
         }},
        {"ThermocoupleName", TcName,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupTCNameForm>(w);
             return {p.NameField(), p.ThermocoupleList(), p.CelsiusButton(), p.FahrenheitButton(), p.RateList()};
         }},
        {"CarbonMonoxideName", CoName,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupCONameForm>(w);
             return {p.NameField(), p.RateList()};
         }},
        {"SafetyAgreement", CoDisclaimer,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupCODisclaimerForm>(w);
             return {p.NoticeBox(), p.DoNotAgreeButton(), p.AgreeButton()};
         }},
        {"WarningLevel", CoAlarms,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupCOAlarmsForm>(w);
             return {p.LedBox(), p.LevelField(), p.LevelsButton(), p.HoldBox(), p.SounderBox()};
         }},
        {"Pressure", VoltageName,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupVoltageNameForm>(w);
             return {p.PascalButton(), p.InchWcButton(), p.HighButton(), p.LowButton(),
                     p.ZeroAdjustBox(), p.ZeroField(),   p.NameField(),  p.RateList()};
         }},
        {"TemperatureAlarms", Alarms, ListAlarmControls},
        {"HumidityAlarms", RhAlarms, ListAlarmControls},
        {"LiteAlarms", LiteAlarms, ListAlarmControls},
        {"TypedAlarms", VoltageAlarms,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupVoltageAlarmsForm>(w);
             return {p.HighEnableBox(), p.LowEnableBox(), p.DisableLedsBox(), p.HighField(),
                     p.HighHoldBox(),   p.LowField(),     p.LowHoldBox()};
         }},
        {"Display", Lcd,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupLCDForm>(w);
             return {p.DisplayButton(0), p.DisplayButton(1), p.DisplayButton(2), p.StorageButton(0),
                     p.StorageButton(1)};
         }},
        {"StorageMode", StorageMode,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupStorageModeForm>(w);
             return {p.StorageButton(0), p.StorageButton(1)};
         }},
        {"Start", Start,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupStartForm>(w);
             return {p.TimePicker(), p.DatePicker()};
         }},
        {"PushToStart", PushToStart,
         [](QWidget& w) -> std::vector<QWidget*> {
             auto& p = As<CSetupPushToStartForm>(w);
             return {p.StartButton(0), p.StartButton(1), p.StartButton(2), p.TimePicker(), p.DatePicker()};
         }},
    };
}

class TabOrderOf : public testing::TestWithParam<TabCase> {
protected:
    CAppHarness h;
};

TEST_P(TabOrderOf, FollowsThePageAsItReads)
{
    h.Start();
    auto& page = static_cast<CWizardPage&>(*h.App().Page(GetParam().Page));
    std::vector<QWidget*> expected = GetParam().Controls(page);
    for (QWidget* button : {page.BackButton(), page.NextButton(), page.CancelButton()})
        expected.push_back(button);
    EXPECT_EQ(Describe(TabOrder(page, expected.front())), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Pages, TabOrderOf, testing::ValuesIn(TabCases()),
                         [](const testing::TestParamInfo<TabCase>& c) { return std::string(c.param.Name); });

// ---- The focus a check leaves shows -------------------------------------------------

class FocusShown : public testing::Test {
protected:
    void Begin(const LoggerSettings& s)
    {
        h.Attach(s);
        h.Start();
        h.Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.Frame()));
        OpenSetUp(h);
    }
    // Whether the control looks different with the focus than without it.
    static bool ShowsFocus(QWidget* control)
    {
        EXPECT_TRUE(control->hasFocus()) << Describe(control);
        const QImage focused = control->grab().toImage();
        control->clearFocus();
        const QImage unfocused = control->grab().toImage();
        return focused != unfocused;
    }

    CAppHarness h;
};

TEST_F(FocusShown, OnTheHighListAfterTheConfigurationError)
{
    LoggerSettings s = FactorySettings(1, 5150, CAppHarness::kNow);
    s.SetLoggerName("Walk");
    s.SetHighAlarmEnabled(true);
    s.SetLowAlarmEnabled(true);
    Begin(s);
    As<CWizardPage>(*h.App().Page(Name)).NextButton()->click();
    auto& alarms = As<CSetupAlarmsForm>(*h.App().Page(Alarms));
    alarms.HighList()->setCurrentIndex(alarms.LowList()->currentIndex());
    alarms.NextButton()->setFocus(Qt::MouseFocusReason); // the button was clicked
    alarms.NextButton()->click();
    ASSERT_EQ(h.prompter.Texts(), std::vector<std::string>{std::string(msg::HighNotAboveLow.Text)});
    EXPECT_TRUE(ShowsFocus(alarms.HighList()));
}

TEST_F(FocusShown, OnTheSounderBoxAfterTheSounderQuestionIsAnsweredNo)
{
    LoggerSettings s = FactorySettings(9, 5150, CAppHarness::kNow);
    s.SetLoggerName("Walk");
    s.SetLowAlarmEnabled(true); // the warning LED
    Begin(s);
    auto& agreement = As<CSetupCODisclaimerForm>(*h.App().Page(CoDisclaimer));
    agreement.AgreeButton()->click();
    agreement.NextButton()->click();
    As<CWizardPage>(*h.App().Page(CoName)).NextButton()->click();
    auto& warning = As<CSetupCOAlarmsForm>(*h.App().Page(CoAlarms));
    ASSERT_EQ(h.App().CurrentPageIndex(), CoAlarms);
    warning.LevelField()->setText("50");
    warning.SounderBox()->setChecked(false);
    h.prompter.answers.push_back(MessageAnswer::No);
    warning.NextButton()->setFocus(Qt::MouseFocusReason);
    warning.NextButton()->click();
    ASSERT_EQ(h.prompter.Texts(), std::vector<std::string>{std::string(msg::CoSounderDisabled.Text)});
    EXPECT_TRUE(ShowsFocus(warning.SounderBox()));
}

// ---- The long level lists -----------------------------------------------------------

TEST(LevelList, OpensAboutTwentyRowsHighWithTheChosenRowInView)
{
    CAppHarness h;
    LoggerSettings s = FactorySettings(1, 5150, CAppHarness::kNow);
    s.SetLoggerName("Walk");
    h.Attach(s);
    h.Start();
    OpenSetUp(h);
    As<CWizardPage>(*h.App().Page(Name)).NextButton()->click();
    auto& alarms = As<CSetupAlarmsForm>(*h.App().Page(Alarms));
    alarms.HighEnableBox()->click();
    QComboBox* list = alarms.HighList();
    ASSERT_EQ(list->count(), 256);
    for (const QString& level : {QString("87.5 "), QString("20.0 "), QString("-40.0 ")}) {
        SCOPED_TRACE(level.toStdString());
        list->setCurrentIndex(list->findText(level + kDegree + "C"));
        ASSERT_GE(list->currentIndex(), 0);
        list->showPopup();
        const QAbstractItemView* view = list->view();
        ASSERT_TRUE(view->isVisible());
        const int rowHeight = view->sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        const int rows = view->viewport()->height() / rowHeight;
        EXPECT_GE(rows, 15);
        EXPECT_LE(rows, 20);
        const QRect chosen = view->visualRect(list->model()->index(list->currentIndex(), 0));
        EXPECT_TRUE(view->viewport()->rect().contains(chosen)) << chosen.y() << " of " << view->viewport()->height();
        list->hidePopup();
    }
}

// ---- The unit of the typed alarm fields ----------------------------------------------

TEST(TypedAlarmUnit, AFreshThermocoupleLoggerShowsTheUnitOfItsScaleAndKeepsItsBlock)
{
    CAppHarness h;
    LoggerSettings s = FactorySettings(10, 5150, CAppHarness::kNow);
    s.SetLoggerName("Kiln");
    ASSERT_EQ(s.GetUnitsText(), "");
    h.Attach(s);
    h.Start();
    for (const bool fahrenheit : {false, true}) {
        SCOPED_TRACE(fahrenheit ? "Fahrenheit" : "Celsius");
        h.Modify([fahrenheit](SimulatedLoggerState& state) {
            state.Settings.SetUnitOptions(static_cast<std::uint8_t>((state.Settings.UnitOptions() & 0xF0) |
                                                                    (fahrenheit ? 1 : 0)));
        });
        OpenSetUp(h);
        ASSERT_EQ(h.App().CurrentPageIndex(), TcName);
        As<CWizardPage>(*h.App().Page(TcName)).NextButton()->click(); // the scale as it was
        ASSERT_EQ(h.App().CurrentPageIndex(), VoltageAlarms);
        auto& alarms = As<CSetupVoltageAlarmsForm>(*h.App().Page(VoltageAlarms));
        int units = 0;
        for (const QLabel* l : alarms.findChildren<QLabel*>())
            units += l->text() == kDegree + (fahrenheit ? "F" : "C") ? 1 : 0;
        EXPECT_EQ(units, 2);
        EXPECT_EQ(h.App().Logger().Settings.GetUnitsText(), "");
        alarms.CancelButton()->click();
    }
}

} // namespace
