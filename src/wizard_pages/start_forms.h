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
    // Leaves or stays as the logic's step says, with the clock as it left it.
    void Leave(const StepResult& step, bool clockRunning);
    void PlacePickers(int y);

private:
    CStartPickerControls* pickers_;
    QTimer clock_;
};

class CSetupStartForm final : public CStartPage {
    Q_OBJECT
public:
    CSetupStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    void OnNext() override;
    void OnBack() override;
    void OnCancel() override;
    void OnClockTimer() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    void OnPickerChanged();

    CSetupStartLogic logic_;
};

class CSetupPushToStartForm final : public CStartPage {
    Q_OBJECT
public:
    CSetupPushToStartForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    // The start choices in their order: immediate, push button, delayed.
    QRadioButton* StartButton(int choice) const;
    void OnNext() override;
    void OnBack() override;
    void OnCancel() override;
    void OnClockTimer() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    void OnPickerChanged();

    CSetupPushToStartLogic logic_;
    QButtonGroup* choices_;
};
