#pragma once
// The pages that start the logger and commit the settings block:
// CSetupStartForm (immediate or delayed start) and CSetupPushToStartForm
// (immediate, push-button or delayed start). Their time and date pickers follow
// the clock every 500 ms while the wizard's clock flag is set, until the user
// changes either of them.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/start_pages.h"

#include <QTimer>

class QButtonGroup;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

// The two pickers of a start page, in the user's locale.
class CStartPickerControls final : public QObject {
    Q_OBJECT
public:
    explicit CStartPickerControls(QWidget* page);

    QTimeEdit* TimePicker() const { return time_; }
    QDateEdit* DatePicker() const { return date_; }

    // Shows what the logic holds; changes made here are not the user's.
    void Load(const StartPickers& pickers);
    void Store(StartPickers& pickers) const;
    void SetEnabled(bool on);

signals:
    // The user changed the time or the date.
    void changedByUser();

private:
    QTimeEdit* time_;
    QDateEdit* date_;
    bool loading_ = false;
};

class CStartPage : public CWizardPage {
    Q_OBJECT
public:
    QTimeEdit* TimePicker() const { return pickers_->TimePicker(); }
    QDateEdit* DatePicker() const { return pickers_->DatePicker(); }
    // The 500 ms clock; tests run its tick with OnClockTimer().
    const QTimer& ClockTimer() const { return clock_; }

public slots:
    virtual void OnClockTimer() = 0;

protected:
    CStartPage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent);

    CStartPickerControls& Pickers() const { return *pickers_; }
    // Runs the clock while the logic says it runs.
    void FollowClock(bool running);
    void PlacePickers(int y);

private:
    CStartPickerControls* pickers_;
    QTimer clock_;
};

// A start page with the logic it commits through. Finish stops the clock and
// stores the pickers (and whatever else the page stores) before the logic
// commits; Back and Cancel leave as the logic says, the clock as it left it.
template <class StartLogic>
class CStartFormOf : public CStartPage {
public:
    void OnNext() override
    {
        FollowClock(false);
        Pickers().Store(logic_.Pickers);
        StoreChoice();
        Leave(logic_.Finish());
    }
    void OnBack() override { Leave(logic_.Back()); }
    void OnCancel() override { Leave(logic_.Cancel()); }
    void OnClockTimer() override
    {
        logic_.OnClockTick();
        LoadControls();
    }

protected:
    CStartFormOf(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent)
        : CStartPage(index, session, pages, parent), logic_(session)
    {
        connect(&Pickers(), &CStartPickerControls::changedByUser, this, [this] { OnPickerChanged(); });
    }

    StartLogic& Logic() { return logic_; }
    const StartLogic& Logic() const { return logic_; }
    void RefreshLogic() override { logic_.Refresh(); }
    // What the page keeps besides the pickers, taken before Finish.
    virtual void StoreChoice() {}
    // Shows what a change of the pickers did to the rest of the page; the
    // pickers keep what the user is typing.
    virtual void ShowChoice() {}

private:
    void OnPickerChanged()
    {
        Pickers().Store(logic_.Pickers);
        logic_.OnPickerChanged();
        ShowChoice();
        FollowClock(logic_.ClockRunning);
    }
    // Leaves or stays as the step says, with the clock as the step left it.
    void Leave(const StepResult& step)
    {
        FollowClock(logic_.ClockRunning);
        Follow(step);
    }

    StartLogic logic_;
};

class CSetupStartForm final : public CStartFormOf<CSetupStartLogic> {
    Q_OBJECT
public:
    CSetupStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

protected:
    void LoadControls() override;
};

class CSetupPushToStartForm final : public CStartFormOf<CSetupPushToStartLogic> {
    Q_OBJECT
public:
    CSetupPushToStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    // The start choices in their order: immediate, push button, delayed.
    QRadioButton* StartButton(int choice) const;

protected:
    void LoadControls() override;
    void StoreChoice() override;
    void ShowChoice() override;

private:
    QButtonGroup* choices_;
};
