#include "desktop/cp1252.h"
#include "desktop/dialog_units.h"
#include "desktop/file_dialogs.h"
#include "desktop/qt_clock.h"
#include "desktop/qt_process_launcher.h"
#include "desktop/qt_prompter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252, MapsTheCodePageCharacters)
{
    EXPECT_EQ(FromCp1252("30.0 \xB0" "C"), QString::fromUtf8("30.0 \u00B0C"));
    EXPECT_EQ(FromCp1252("\x80\x99\x9F"), QString::fromUtf8("\u20AC\u2122\u0178"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u00B0F \u20AC")), "\xB0" "F \x80");
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u65E5b\U0001F600c")), "a?b?c");
    EXPECT_EQ(ToCp1252(QString::fromUtf8("11:55:00\u202FPM")), "11:55:00 PM");
}

TEST(Cp1252, MessageTextsMayBeUtf8OrCodePage1252)
{
    EXPECT_EQ(FromMessageText("Failed opening file:\n/tmp/M\xC3\xBCller.txt"),
              QString::fromUtf8("Failed opening file:\n/tmp/M\u00FCller.txt"));
    EXPECT_EQ(FromMessageText("High alarm 30.0 \xB0" "C"), QString::fromUtf8("High alarm 30.0 \u00B0C"));
}

TEST(QtPrompter, BoxHasTheProgramTitleTheTextIconAndButtons)
{
    struct Case {
        MessageIcon Icon;
        MessageButtons Buttons;
        QMessageBox::Icon BoxIcon;
        QMessageBox::StandardButtons BoxButtons;
        QMessageBox::StandardButton Escape;
    };
    const Case cases[] = {
        {MessageIcon::Warning, MessageButtons::Ok, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
        {MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No},
        {MessageIcon::Error, MessageButtons::OkCancel, QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel},
        {MessageIcon::Information, MessageButtons::Ok, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
    };
    const CQtPrompter prompter("Vantrel USB");
    for (const Case& c : cases) {
        const auto box = prompter.BuildBox("Line one\nline <two>", c.Icon, c.Buttons);
        EXPECT_EQ(box->windowTitle(), "Vantrel USB");
        EXPECT_EQ(box->text(), "Line one\nline <two>");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), c.BoxIcon);
        EXPECT_EQ(box->standardButtons(), c.BoxButtons);
        EXPECT_EQ(box->standardButton(box->escapeButton()), c.Escape);
    }
}

TEST(QtDateFormatter, UsesTheLocaleFormatsWithoutTimeZone)
{
    const CalendarTime t{2009, 6, 15, 23, 55, 7};
    const CQtDateFormatter german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.TimeOfDay(t), "23:55:07");
    EXPECT_EQ(german.ShortDate(t), "15.06.09");

    const CQtDateFormatter american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(american.TimeFormat().contains('t'));
    EXPECT_EQ(american.TimeOfDay(t), "11:55:07 PM");
    EXPECT_EQ(american.ShortDate(t), "6/15/09");
}

TEST(FileDialogFilters, BecomeQtNameFilters)
{
    EXPECT_EQ(QtFilterText({{"Vantrel USB Download File", {"*.txt"}}, {"All Files", {"*"}}}),
              "Vantrel USB Download File (*.txt);;All Files (*)");
}

TEST(DialogUnits, FollowTheFont)
{
    QFont font("Liberation Sans");
    font.setPixelSize(20);
    const CDialogUnits units(font);
    const QFontMetricsF metrics(font);
    EXPECT_EQ(units.Y(8), qRound(metrics.height()));
    const QRect r = units.Rect(4, 8, 300, 175);
    EXPECT_EQ(r.left(), units.X(4));
    EXPECT_EQ(r.right() + 1, units.X(304)); // adjacent rectangles neither overlap nor leave gaps
    EXPECT_GT(units.X(300), units.X(200));
}

class QtProcessLauncher : public testing::Test {
protected:
    QTemporaryDir folder_;
};

TEST_F(QtProcessLauncher, AMissingProgramIsNotStarted)
{
    CQtProcessLauncher launcher(folder_.path());
    EXPECT_FALSE(launcher.StartBeside("VantrelGraph", {"/tmp/a file.txt"}));
}

TEST_F(QtProcessLauncher, StartsTheProgramBesideWithEachArgumentWhole)
{
    const QString program = folder_.filePath("VantrelGraph");
    const QString record = folder_.filePath("started");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > started.tmp && mv started.tmp started\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Started from elsewhere, the program still runs in its own folder.
    const QString elsewhere = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    CQtProcessLauncher launcher(folder_.path());
    const bool started = launcher.StartBeside("VantrelGraph", {"/tmp/my data; $(rm -rf x) \"q\".txt"});
    QDir::setCurrent(elsewhere);
    ASSERT_TRUE(started);

    // The program runs detached: wait for its record (a failure, not a hang, if it never comes).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFile::exists(record) && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    QFile result(record);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              "1|/tmp/my data; $(rm -rf x) \"q\".txt|" + QDir(folder_.path()).canonicalPath());
}
