#include "wizard_pages/numeric_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct TypingCase {
    const char* Name;
    int Decimals;
    bool MinusAllowed;
    QString Before; // the field's text before typing
    int Caret;      // -1: at the end
    QString Keys;
    QString After;
    int Refused;
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.Name << ": \"" << c.Keys.toStdString() << "\" into \"" << c.Before.toStdString() << "\" gives \""
        << c.After.toStdString() << '"';
}

class NumericEditTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(NumericEditTyping, FiltersWhatIsTypedAndBeepsOnRefusal)
{
    const TypingCase& c = GetParam();
    CNumericEdit edit;
    edit.Configure(0.0, c.Decimals, c.MinusAllowed, false);
    edit.setText(c.Before);
    edit.setCursorPosition(c.Caret < 0 ? static_cast<int>(c.Before.size()) : c.Caret);
    QSignalSpy refused(&edit, &CNumericEdit::characterRefused);
    QTest::keyClicks(&edit, c.Keys);
    EXPECT_EQ(edit.text(), c.After);
    EXPECT_EQ(refused.count(), c.Refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericEditTyping,
    testing::Values(TypingCase{"DigitsPointAndTwoDecimals", 2, true, "", -1, "1.23", "1.23", 0},
                    TypingCase{"ThirdDecimalRefused", 2, true, "1.23", -1, "4", "1.23", 1},
                    TypingCase{"DigitBeforeThePointTaken", 2, true, "1.23", 0, "9", "91.23", 0},
                    TypingCase{"PointRefusedWithoutDecimals", 0, true, "12", -1, ".", "12", 1},
                    TypingCase{"MinusRefusedWhenNotAllowed", 1, false, "", -1, "-5", "5", 1},
                    TypingCase{"MinusOnlyAtTheStart", 1, true, "12", 1, "-", "12", 1},
                    TypingCase{"MinusAtTheStartThenNoSecond", 1, true, "12", 0, "--", "-12", 1},
                    TypingCase{"PointNotAtTheStartOfAText", 2, true, "12", 0, ".", "12", 1},
                    TypingCase{"PointInAnEmptyField", 2, true, "", -1, ".5", ".5", 0},
                    TypingCase{"OnePointOnly", 3, true, "1.5", -1, ".", "1.5", 1},
                    TypingCase{"LettersRefused", 2, true, "", -1, "a1e", "1", 2}),
    [](const testing::TestParamInfo<TypingCase>& c) { return std::string(c.param.Name); });

// Text that arrives several characters at a time, committed by an input method
// or carried by one key event, is filtered character by character as typing is.
struct RunCase {
    const char* Name;
    bool ThroughInputMethod; // else one key event carrying the whole text
    int Decimals;
    bool MinusAllowed;
    QString Before;
    QString Text;
    int ReplaceStart; // input method only: characters before the caret it replaces
    int ReplaceLength;
    QString After;
    int Refused;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.Name << ": \"" << c.Text.toStdString() << "\" into \"" << c.Before.toStdString() << "\" gives \""
        << c.After.toStdString() << '"';
}

class NumericEditRuns : public testing::TestWithParam<RunCase> {};

TEST_P(NumericEditRuns, FilterEachCharacter)
{
    const RunCase& c = GetParam();
    CNumericEdit edit;
    edit.Configure(0.0, c.Decimals, c.MinusAllowed, false);
    edit.setText(c.Before);
    edit.setCursorPosition(static_cast<int>(c.Before.size()));
    QSignalSpy refused(&edit, &CNumericEdit::characterRefused);
    if (c.ThroughInputMethod) {
        QInputMethodEvent event;
        event.setCommitString(c.Text, c.ReplaceStart, c.ReplaceLength);
        QApplication::sendEvent(&edit, &event);
    } else {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.Text);
        QApplication::sendEvent(&edit, &event);
    }
    EXPECT_EQ(edit.text(), c.After);
    EXPECT_EQ(refused.count(), c.Refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericEditRuns,
    testing::Values(RunCase{"CommitKeepsTheAllowedDecimals", true, 2, true, "", "1.234", 0, 0, "1.23", 1},
                    RunCase{"CommitLosesLettersAndAForbiddenMinus", true, 1, false, "", "-5a", 0, 0, "5", 2},
                    RunCase{"CommitAfterTextChecksAgainstIt", true, 2, true, "1.5", ".7-", 0, 0, "1.57", 2},
                    RunCase{"CommitReplacingTheCharacterBeforeTheCaret", true, 2, true, "1x", "2", -1, 1, "12", 0},
                    RunCase{"CommitOfAWholeNumberIsTaken", true, 0, true, "", "-42", 0, 0, "-42", 0},
                    RunCase{"KeyCarryingSeveralCharacters", false, 2, true, "", "1.234", 0, 0, "1.23", 1},
                    RunCase{"KeyCarryingLetters", false, 2, true, "7", "ab", 0, 0, "7", 2},
                    RunCase{"KeyCarryingACharacterBeyondTheBasicPlane", false, 2, true, "7",
                            QString::fromUtf8("\xF0\x9F\x98\x80"), 0, 0, "7", 1}),
    [](const testing::TestParamInfo<RunCase>& c) { return std::string(c.param.Name); });

TEST(NumericEdit, ACompositionIsShownButNotTakenAsText)
{
    CNumericEdit edit;
    edit.Configure(0.0, 2, true, false);
    edit.setText("1");
    edit.setCursorPosition(1);
    QSignalSpy refused(&edit, &CNumericEdit::characterRefused);
    QInputMethodEvent composing("x", {});
    QApplication::sendEvent(&edit, &composing);
    EXPECT_EQ(edit.text(), "1");
    // Committing ends the composition; what it commits is filtered.
    QInputMethodEvent commit;
    commit.setCommitString("x2");
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(refused.count(), 1);
}

TEST(NumericEdit, BackspaceIsAlwaysTaken)
{
    CNumericEdit edit;
    edit.Configure(0.0, 1, true, false);
    edit.setText("1.25"); // pasted: more decimals than the field allows
    edit.setCursorPosition(4);
    QSignalSpy refused(&edit, &CNumericEdit::characterRefused);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1.2");
    EXPECT_EQ(refused.count(), 0);
}

void SendFocus(QWidget& widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &event);
}

TEST(NumericEdit, LeavingTheFieldReformatsWhenAutoFormatIsOn)
{
    CNumericEdit edit;
    edit.Configure(5.0, 1, true, true);
    EXPECT_EQ(edit.text(), "5.0");
    edit.setText("12");
    SendFocus(edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), "12.0");
    EXPECT_EQ(edit.Value(), 12.0);
    EXPECT_EQ(edit.FormattedText(), "12.0");

    edit.setText("not a number");
    SendFocus(edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), "0.0");
    EXPECT_EQ(edit.Value(), 0.0);

    // Gaining the focus shows the formatted text again.
    edit.setText("7");
    SendFocus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit.text(), "0.0");
}

TEST(NumericEdit, WithoutAutoFormatTheTextStaysAsTyped)
{
    CNumericEdit edit;
    edit.Configure(5.0, 2, true, false);
    edit.setText("12");
    SendFocus(edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(edit.Value(), 5.0);
}

TEST(NumericEdit, PastedTextIsNotFiltered)
{
    CNumericEdit edit;
    edit.Configure(0.0, 1, false, false);
    edit.setText("");
    QApplication::clipboard()->setText("-1.2345x");
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), "-1.2345x");
}

TEST(NumericEdit, RightButtonDoesNothing)
{
    CNumericEdit edit;
    edit.Configure(0.0, 2, true, false);
    edit.setText("123");
    edit.show();
    edit.setSelection(0, 3);
    QTest::mouseClick(&edit, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(edit.selectedText(), "123");

    // No menu of its own either: one that opened would be closed again here.
    bool menuShown = false;
    QTimer::singleShot(0, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &menu);
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
}

} // namespace
