#include "wizard_pages/start_forms.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

constexpr int kClockMilliseconds = 500;
constexpr int kLabelX = 100;
constexpr int kPickerX = 152;

// The locale's time format with seconds: a short format without them gets them
// after the minutes.
QString TimeFormatWithSeconds(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains('s')) {
        const qsizetype minutes = format.indexOf("mm");
        if (minutes >= 0)
            format.insert(minutes + 2, ":ss");
        else
            format = "HH:mm:ss";
    }
    return format;
}

QDate DateOf(const CalendarTime& t) { return QDate(t.Year, t.Month, t.Day); }

} // namespace

// ---- CStartPickerControls -----------------------------------------------------------

CStartPickerControls::CStartPickerControls(QWidget* page)
    : QObject(page), time_(new QTimeEdit(page)), date_(new QDateEdit(page))
{
    const QLocale locale;
    time_->setDisplayFormat(TimeFormatWithSeconds(locale));
    date_->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    date_->setCalendarPopup(true);
    // The logger keeps the start year in two digits, read back as 1970 to 2069:
    // a later date would come back from the logger a century early.
    date_->setMaximumDate(QDate(2069, 12, 31));
    connect(time_, &QTimeEdit::timeChanged, this, [this] {
        if (!loading_)
            emit changedByUser();
    });
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            emit changedByUser();
    });
}

void CStartPickerControls::Load(const StartPickers& pickers)
{
    loading_ = true;
    date_->setMinimumDate(DateOf(pickers.EarliestDate));
    date_->setDate(DateOf(pickers.Date));
    time_->setTime(QTime(pickers.Time.Hour, pickers.Time.Minute, pickers.Time.Second));
    loading_ = false;
}

void CStartPickerControls::Store(StartPickers& pickers) const
{
    const QDate d = date_->date();
    const QTime t = time_->time();
    pickers.Date = {d.year(), d.month(), d.day(), 0, 0, 0};
    pickers.Time = {pickers.Time.Year, pickers.Time.Month, pickers.Time.Day, t.hour(), t.minute(), t.second()};
}

void CStartPickerControls::SetEnabled(bool on)
{
    time_->setEnabled(on);
    date_->setEnabled(on);
}

// ---- CStartPage ----------------------------------------------------------------------

CStartPage::CStartPage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(index, session, pages, Forward::Finish, parent), pickers_(new CStartPickerControls(this))
{
    clock_.setInterval(kClockMilliseconds);
    connect(&clock_, &QTimer::timeout, this, [this] { OnClockTimer(); });
}

void CStartPage::FollowClock(bool running)
{
    if (!running)
        clock_.stop();
    else if (!clock_.isActive())
        clock_.start();
}

void CStartPage::PlacePickers(int y)
{
    AddText("Start Time:-", kLabelX, y + 2, 50);
    Place(TimePicker(), kPickerX, y, 70, 12);
    AddText("Start Date:-", kLabelX, y + 20, 50);
    Place(DatePicker(), kPickerX, y + 18, 70, 12);
}

// ---- CSetupStartForm -----------------------------------------------------------------

CSetupStartForm::CSetupStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CStartFormOf(wizard_page::Start, session, pages, parent)
{
    setObjectName("SetupStartPage");
    AddText("To begin logging immediately, click 'Finish'.", 88, 14, 202);
    AddText("To delay the start of the USB Data Logger, select a ", 88, 36, 202);
    AddText("'Start Time' and 'Start Date'.", 88, 45, 202);
    PlacePickers(66);
    SetTabOrder({TimePicker(), DatePicker()});
    setFocusProxy(NextButton());
}

void CSetupStartForm::LoadControls()
{
    Pickers().Load(Logic().Pickers);
    FollowClock(Logic().ClockRunning);
}

// ---- CSetupPushToStartForm -----------------------------------------------------------

CSetupPushToStartForm::CSetupPushToStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CStartFormOf(wizard_page::PushToStart, session, pages, parent), choices_(new QButtonGroup(this))
{
    setObjectName("SetupPushToStartPage");
    AddText("Select when you would like the logger to start and press", 88, 10, 202);
    AddText("'Finish'.", 88, 19, 202);
    const QString texts[] = {"Immediate start.", "Start when the data logger button is pressed.",
                             "Delay the start of the data logger; select a start time"};
    for (int choice = 0; choice < 3; ++choice) {
        auto* button = new QRadioButton(texts[choice], this);
        Place(button, 94, 34 + 12 * choice, 196, 10);
        choices_->addButton(button, choice);
    }
    AddText("and start date below:", 106, 68, 180);
    PlacePickers(86);
    // The start choices stand above the pickers, though made after them.
    SetTabOrder({StartButton(0), StartButton(1), StartButton(2), TimePicker(), DatePicker()});
    setFocusProxy(NextButton());
    connect(choices_, &QButtonGroup::idClicked, this, [this](int choice) {
        Pickers().Store(Logic().Pickers);
        Logic().OnStartChoice(choice);
        LoadControls();
    });
}

QRadioButton* CSetupPushToStartForm::StartButton(int choice) const
{
    return static_cast<QRadioButton*>(choices_->button(choice));
}

void CSetupPushToStartForm::LoadControls()
{
    ShowChoice();
    Pickers().Load(Logic().Pickers);
    Pickers().SetEnabled(Logic().PickersEnabled);
    FollowClock(Logic().ClockRunning);
}

void CSetupPushToStartForm::ShowChoice()
{
    if (QAbstractButton* chosen = choices_->button(Logic().StartChoice))
        chosen->setChecked(true);
}

void CSetupPushToStartForm::StoreChoice() { Logic().StartChoice = choices_->checkedId(); }
