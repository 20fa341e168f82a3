#pragma once
// What every set-up page shares: the logger picture and frame, the button row
// under them ("< Back", "Next >" or "&Finish" on a page that commits, and
// "&Cancel"), and the way a page follows the outcome of its logic: show the
// page it names, or stay with the controls reloaded (the logic may have
// corrected a value) and the focus on the field it names.

#include "desktop/form_page.h"
#include "setup_wizard/wizard_session.h"

#include <initializer_list>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CWizardPage : public CFormPage {
    Q_OBJECT
public:
    int PageIndex() const { return index_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CancelButton() const { return cancel_; }

public slots:
    virtual void OnNext() = 0;
    virtual void OnBack();
    virtual void OnCancel();

protected:
    enum class Forward { Next, Finish };

    CWizardPage(int index, CWizardSession& session, PageSwitcher& pages, Forward forward, QWidget* parent);

    CWizardSession& Session() const { return session_; }
    PageSwitcher& Pages() const { return pages_; }

    // Re-reads the logic from the settings block and loads the controls.
    void OnUpdate() override;
    virtual void RefreshLogic() = 0;
    virtual void LoadControls() = 0;
    // The control a stay sends the focus to; null leaves the focus where it is.
    virtual QWidget* FieldControl(WizardField) const { return nullptr; }

    void Follow(const StepResult& step);
    // Tab runs through controls in the order given, then "< Back", the
    // forward button and "&Cancel": the order in which the page reads.
    void SetTabOrder(std::initializer_list<QWidget*> controls);

    QLabel* AddText(const QString& text, int x, int y, int width, int height = 8);

    // The name and rate groups of the pages that name the logger. Texts begin
    // at x, the fields stand in the field column on the right.
    // The label "Logger Name (Max 15 Char.):-" and the name field at y; the
    // label is returned for a page that shows the row only at times.
    QLabel* AddNameRow(QLineEdit* name, int y);
    // The page's first line, the name row and, unless empty, the hint under it.
    void AddNameGroup(QLineEdit* name, const QString& hint);
    // The two lines that tell how the rate sets the time until the memory is full.
    void AddRateNote(int x, int y, int width);
    // The label "Sample Rate:-" and the rate list at y.
    void AddRateRow(QComboBox* rates, int x, int y, int labelWidth);
    // The note and the rate row from y down, in the column of the name group.
    void AddRateGroup(QComboBox* rates, int y);

private:
    int index_;
    CWizardSession& session_;
    PageSwitcher& pages_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* cancel_;
};

// Gives a text placed on a page at least the height its lines need at its
// width, growing it evenly above and below so that it stays where it was
// centred: a place in dialog units can round a pixel short of the font's
// height, which cuts the tails of the letters.
void FitTextHeight(QLabel* label);
// A list of many rows opens as a list of about twenty rows scrolled to the
// chosen one, not as a menu as high as the screen.
void LimitVisibleRows(QComboBox* list);
// Fills a list with rows (code page 1252 texts) and selects row (-1: none).
void LoadRows(QComboBox* list, const std::vector<std::string>& rows, int row);
// The degree sign and the scale letter as the pages show them.
QString DegreesText(char scale);
