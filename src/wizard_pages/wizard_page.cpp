#include "wizard_pages/wizard_page.h"

#include "desktop/cp1252.h"
#include "setup_wizard/wizard_routes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The columns of the name and rate groups.
constexpr int kTextX = 90;
constexpr int kTextWidth = 196;
constexpr int kLabelWidth = 98;
constexpr int kFieldX = 190;
constexpr int kFieldWidth = 94;
constexpr int kVisibleRows = 20;

} // namespace

CWizardPage::CWizardPage(int index, CWizardSession& session, PageSwitcher& pages, Forward forward,
                         QWidget* parent)
    : CFormPage(parent), index_(index), session_(session), pages_(pages), back_(new QPushButton("< Back", this)),
      next_(new QPushButton(forward == Forward::Finish ? "&Finish" : "Next >", this)),
      cancel_(new QPushButton("&Cancel", this))
{
    AddPictureAndFrame(kFrameHeightAboveButtons);
    Place(back_, 130, 154, 50, 14);
    Place(next_, 180, 154, 50, 14);
    Place(cancel_, 238, 154, 54, 14);
    next_->setDefault(true);
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CWizardPage::OnUpdate()
{
    RefreshLogic();
    LoadControls();
    back_->setEnabled(HasBackButton(session_.TypeCode(), index_));
}

// Pages without a Back of their own have their "< Back" disabled.
void CWizardPage::OnBack() {}

void CWizardPage::OnCancel() { pages_.ShowPage(wizard_page::MainMenu); }

void CWizardPage::Follow(const StepResult& step)
{
    if (!step.Stays()) {
        pages_.ShowPage(step.Page);
        return;
    }
    LoadControls();
    if (QWidget* control = FieldControl(step.Focus)) {
        // The user is sent here by a message and must see where: controls
        // show the focus as when it was moved with the keyboard, which a
        // focus set by the program alone does not.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        control->setFocus(Qt::OtherFocusReason);
    }
}

void CWizardPage::SetTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    const auto follow = [&previous](QWidget* w) {
        if (previous != nullptr)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* control : controls)
        follow(control);
    follow(back_);
    follow(next_);
    follow(cancel_);
}

QLabel* CWizardPage::AddText(const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, this);
    // A text given more than a line's height runs on over its lines.
    label->setWordWrap(height > 8);
    Place(label, x, y, width, height);
    FitTextHeight(label);
    return label;
}

QLabel* CWizardPage::AddNameRow(QLineEdit* name, int y)
{
    QLabel* label = AddText("Logger Name (Max 15 Char.):-", kTextX, y + 2, kLabelWidth);
    Place(name, kFieldX, y, kFieldWidth, 12);
    return label;
}

void CWizardPage::AddNameGroup(QLineEdit* name, const QString& hint)
{
    AddText("Name the USB Data Logger to give it a unique identity.", kTextX, 12, kTextWidth);
    AddNameRow(name, 26);
    if (!hint.isEmpty())
        AddText(hint, kFieldX, 40, kFieldWidth);
}

void CWizardPage::AddRateNote(int x, int y, int width)
{
    AddText("The sample rate also sets how long the logger records", x, y, width);
    AddText("until its memory is full (shown in brackets).", x, y + 9, width);
}

void CWizardPage::AddRateRow(QComboBox* rates, int x, int y, int labelWidth)
{
    AddText("Sample Rate:-", x, y + 2, labelWidth);
    Place(rates, kFieldX, y, kFieldWidth, 12);
}

void CWizardPage::AddRateGroup(QComboBox* rates, int y)
{
    AddRateNote(kTextX, y, kTextWidth);
    AddRateRow(rates, kTextX, y + 26, kLabelWidth);
}

void FitTextHeight(QLabel* label)
{
    // A label given its text later is fitted to the font's line.
    const int need = label->wordWrap() ? label->heightForWidth(label->width())
                                       : std::max(label->sizeHint().height(), label->fontMetrics().height());
    const int missing = need - label->height();
    if (missing <= 0)
        return;
    QRect place = label->geometry();
    place.moveTop(place.top() - missing / 2);
    place.setHeight(need);
    label->setGeometry(place);
}

void LimitVisibleRows(QComboBox* list)
{
    // The style opens a list as a menu that ignores the row limit; this
    // property alone makes it drop down as a list and draws nothing else.
    list->setStyleSheet("QComboBox { combobox-popup: 0; }");
    list->setMaxVisibleItems(kVisibleRows);
}

void LoadRows(QComboBox* list, const std::vector<std::string>& rows, int row)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& r : rows)
        list->addItem(FromCp1252(r));
    list->setCurrentIndex(row);
}

QString DegreesText(char scale) { return QString(QChar(0x00B0)) + QChar::fromLatin1(scale); }
