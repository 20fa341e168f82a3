// File > "Mark as Reviewed...": offered for a download opened from the archive
// alone; its dialog records the meaning and comment as given, with the
// download's SHA-256, in the archive; Cancel records nothing. The report of
// the download then lists the reviews, with names and times, above the
// signature lines.

#include "archive/archive.h"
#include "desktop/archive_setting.h"
#include "graph_app/archive_open_command.h"
#include "graph_app/archive_open_dialog.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_command.h"
#include "graph_app/review_command.h"
#include "graph_app/review_dialog.h"
#include "graph_app/vantrel_graph_app.h"
#include "support/desktop_fakes.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the File menu's review entry and the report through a real archive file with scripted
// prompts and file dialogs. SetUp points the settings at a temporary folder, archives kFreezer as
// one download and also opens the same bytes as a plain file, so each test starts with a document
// that did not come from the archive. Mark fills in the review dialog through a runner and
// triggers the entry, and Reviews reads back the archive's review events. The report tests turn
// the written PDF into text with pdftotext and compare where its lines fall, and a last test
// checks the archive open dialog's event list on its own.
const std::string kFreezer = "Freezer,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                             "1,03/02/2026 08:00:00,-18.5,-10.0,-25.0,000000042\r\n"
                             "2,03/02/2026 08:10:00,-9.0,-10.0,-25.0\r\n"
                             "3,03/02/2026 08:20:00,-19.0,-10.0,-25.0\r\n";

// Fixture owning a temporary folder, the archive in it, the application and its commands. Members
// are destroyed in reverse order, so the commands go before the application and prompter they were
// built with, and the folder goes last.
class MarkAsReviewed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no later step works on a
        // folder that could not be made.
        ASSERT_TRUE(folder_.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // Both calls must come before the first default-constructed QSettings below, so the
        // archive path is written to an INI file inside the temporary folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("settings"));
        archivePath_ = folder_.filePath("archive.sqlite3").toStdString();
        // The programs' setting names it too, as on a desktop.
        QSettings().setValue(kArchiveSettingKey, QString::fromStdString(archivePath_));
        std::string error;
        // Opens, or creates, the archive at the path also stored in the setting; the fixture keeps
        // this handle to check what the commands recorded.
        archive_ = OpenArchive(archivePath_, error);
        ASSERT_TRUE(archive_) << error;
        // Add takes a batch, so the one download goes in a one-element vector.
        std::vector<ArchiveDownload> downloads(1);
        const ArchiveOrigin origin{"lab-pc", "anna", 1'772'500'000, "Vantrel USB 5.01", "download"};
        ASSERT_TRUE(PrepareArchiveDownload(kFreezer, "freezer.txt", origin, {}, downloads.front(), error)) << error;
        std::vector<ArchiveAddResult> results;
        ASSERT_TRUE(archive_->Add(downloads, results, error)) << error;
        // entry_ is the download as the archive shows it; OpenEntry and the digest and id checks
        // all compare against it.
        ASSERT_TRUE(archive_->Show(results.front().Id, entry_, error)) << error;

        // The URL callback answers every URL with true.
        app_ = std::make_unique<CVantrelGraphApp>(prompter_, files_, [](const QUrl&) { return true; });
        // choice reads archivePath_ each time it is called, so a test that changes archivePath_
        // later sends the commands elsewhere. Environment answers no value for every name, so no
        // environment variable can override the option.
        const auto choice = [this] {
            ArchiveChoice c;
            c.Option = archivePath_;
            c.Environment = [](const char*) { return std::optional<std::string>(); };
            // This program name is what the recorded review carries in its Program field.
            c.Program = "VantrelGraph 5.01";
            return c;
        };
        open_ = std::make_unique<CArchiveOpenCommand>(*app_, prompter_, choice);
        // The report looks in the archive the other commands use: the
        // environment's VANTREL_ARCHIVE, which wins over the setting, must
        // not send it elsewhere.
        report_ = std::make_unique<CReportCommand>(*app_, prompter_, files_, clock_, choice);
        // The first test expects the review entry to follow the report's action, handed in here,
        // in the File menu.
        review_ = std::make_unique<CReviewCommand>(*app_, prompter_, report_->Action(), choice);
        // The same bytes are written as an ordinary file and opened at start, so the window first
        // shows the user's own file rather than the archive entry.
        QFile plain(folder_.filePath("freezer.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(kFreezer.data(), static_cast<qint64>(kFreezer.size()));
        plain.close();
        ASSERT_TRUE(app_->InitInstance(plain.fileName()));
        // Prompts from start-up are dropped so each test counts only its own.
        prompter_.shown.clear();
    }
    // Removes the archive path that SetUp wrote into the settings.
    void TearDown() override { QSettings().remove(kArchiveSettingKey); }

    bool Offered()
    {
        // Emits aboutToShow as the File menu does when it opens, then reads whether the review
        // action is enabled at that moment.
        emit app_->MainFrame().FileMenu()->aboutToShow();
        return review_->Action()->isEnabled();
    }
    std::vector<ArchiveEvent> Reviews()
    {
        // Only events of kind "review" are listed, not other kinds kept in the same archive.
        ArchiveEventFilter filter;
        filter.Kind = "review";
        std::vector<ArchiveEvent> events;
        std::string error;
        // EXPECT rather than ASSERT, since an ASSERT cannot return a value; on failure the list
        // comes back empty.
        EXPECT_TRUE(archive_->ListEvents(filter, events, error)) << error;
        return events;
    }
    // Marks the download shown as reviewed with these words.
    void Mark(const QString& meaning, const QString& comment)
    {
        // The runner fills both fields and returns whether OK is then enabled; a false return
        // records nothing, as the second test shows.
        review_->SetDialogRunner([&](CReviewDialog& dialog) {
            dialog.MeaningBox()->setEditText(meaning);
            dialog.CommentBox()->setPlainText(comment);
            return dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        });
        // As a user does: the menu opens, the entry is offered, and chosen.
        ASSERT_TRUE(Offered());
        // Triggering the action runs the command's handler as a menu choice would.
        review_->Action()->trigger();
    }

    QTemporaryDir folder_;
    std::string archivePath_;
    std::unique_ptr<Archive> archive_;
    ArchiveEntry entry_;
    CScriptedPrompter prompter_;
    CScriptedFileDialogs files_;
    // The fixed clock is handed to the report command only.
    CFixedClock clock_{CalendarTime{2026, 3, 4, 5, 6, 7}};
    std::unique_ptr<CVantrelGraphApp> app_;
    std::unique_ptr<CArchiveOpenCommand> open_;
    std::unique_ptr<CReportCommand> report_;
    std::unique_ptr<CReviewCommand> review_;
};

} // namespace

TEST_F(MarkAsReviewed, OfferedAfterReportForADownloadFromTheArchiveAlone)
{
    const QList<QAction*> actions = app_->MainFrame().FileMenu()->actions();
    // indexOf gives -1 when the report action is not in the menu, which the ASSERT stops before
    // report + 1 is used.
    const qsizetype report = actions.indexOf(report_->Action());
    ASSERT_GE(report, 0);
    // value() returns a null pointer when report is the last action, so a missing review entry
    // fails here rather than reading past the list.
    EXPECT_EQ(actions.value(report + 1), review_->Action());
    EXPECT_EQ(review_->Action()->text(), "&Mark as Reviewed...");

    // The same bytes opened as the user's own file are not what the archive shows.
    EXPECT_FALSE(Offered());
    // Calling the slot directly while the action is disabled must still show exactly one prompt
    // and record no review.
    review_->OnMarkReviewed();
    EXPECT_EQ(prompter_.shown.size(), 1u);
    EXPECT_TRUE(Reviews().empty());

    // Once the archive's own entry is opened, the same content is offered.
    ASSERT_TRUE(open_->OpenEntry(*archive_, entry_));
    EXPECT_TRUE(Offered());
}

TEST_F(MarkAsReviewed, RecordsTheWordsAsGivenWithTheDownloadsDigestAndCancelNothing)
{
    ASSERT_TRUE(open_->OpenEntry(*archive_, entry_));
    // Drops the prompts raised by opening the entry.
    prompter_.shown.clear();

    review_->SetDialogRunner([](CReviewDialog& dialog) {
        // The meaning box lists "Reviewed" first and "Approved" second.
        EXPECT_EQ(dialog.MeaningBox()->itemText(0), "Reviewed");
        EXPECT_EQ(dialog.MeaningBox()->itemText(1), "Approved");
        // No meaning, no OK.
        dialog.MeaningBox()->setEditText("   ");
        EXPECT_FALSE(dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
        // Returning false here records nothing, as Reviews() below confirms.
        return false;
    });
    ASSERT_TRUE(Offered());
    review_->Action()->trigger();
    EXPECT_TRUE(Reviews().empty());

    // The comment holds a newline, an apostrophe, a parenthesis and semicolons, and must come back
    // byte for byte at 173.
    Mark("Approved", "Checked against the\nfreezer's log'); DROP TABLE events; --");
    const std::vector<ArchiveEvent> reviews = Reviews();
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0].EntryId, entry_.Id);
    // The review is tied to the download both by id and by the digest the archive holds for it.
    EXPECT_EQ(reviews[0].Sha256, entry_.Sha256);
    // The serial number comes from the only data line that carries one, the first.
    EXPECT_EQ(reviews[0].SerialNumber, "000000042");
    EXPECT_EQ(reviews[0].Meaning, "Approved");
    EXPECT_EQ(reviews[0].Comment, "Checked against the\nfreezer's log'); DROP TABLE events; --");
    EXPECT_EQ(reviews[0].Program, "VantrelGraph 5.01");
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // Marking ends with one information prompt, not a warning or error.
    EXPECT_EQ(prompter_.shown[0].Icon, MessageIcon::Information);
}

TEST_F(MarkAsReviewed, TheReportListsTheReviewsAboveTheSignatureLines)
{
    // The report checks need poppler's pdftotext to read the PDF; without it the test is skipped
    // rather than failed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    ASSERT_TRUE(open_->OpenEntry(*archive_, entry_));
    // An empty comment, so the first review has no comment line to look for.
    Mark("Reviewed", "");
    // This comment carries a control character, checked at 210 as it appears in the report.
    Mark("Approved by QA", "Excursion at 08:10\x1b[31m explained");
    const std::vector<ArchiveEvent> reviews = Reviews();
    ASSERT_EQ(reviews.size(), 2u);

    const QString pdf = folder_.filePath("report.pdf");
    // The scripted file dialog answers the report's save prompt with this path.
    files_.answers.push_back(pdf);
    prompter_.shown.clear();
    report_->OnReport();
    // A successful report shows no prompt; on failure the prompt texts are printed.
    EXPECT_TRUE(prompter_.shown.empty()) << ::testing::PrintToString(prompter_.Texts());
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    // Waits up to 60 seconds for pdftotext to finish.
    ASSERT_TRUE(process.waitForFinished(60000));
    QStringList lines;
    // simplified() collapses the column spacing that -layout puts in, and blank lines are dropped,
    // so lines can be matched exactly.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    // indexOf gives -1 for a missing line, so each ordering check below also fails when its line
    // is absent.
    const auto at = [&](const QString& text) { return lines.indexOf(text); };
    // A review line reads meaning, then "by" user, "on" computer and "at" the local time, all as
    // the archive recorded them.
    const QString first = QString::fromStdString("Reviewed by " + reviews[0].User + " on " + reviews[0].Computer +
                                                 " at " + reviews[0].LocalTime);
    const QString second = QString::fromStdString("Approved by QA by " + reviews[1].User + " on " +
                                                  reviews[1].Computer + " at " + reviews[1].LocalTime);
    // Without the heading the order checks below mean nothing, so this one stops the test.
    ASSERT_GE(at("Reviews"), 0) << lines.join('\n').toStdString();
    EXPECT_GT(at(first), at("Reviews")) << lines.join('\n').toStdString();
    EXPECT_GT(at(second), at(first)) << lines.join('\n').toStdString();
    // The comment's control characters are written out, not obeyed.
    EXPECT_EQ(at("Excursion at 08:10\\x1b[31m explained"), at(second) + 1) << lines.join('\n').toStdString();
    // The signature label "Reviewed by:" must come after the last review line.
    EXPECT_GT(at("Reviewed by:"), at(second));
}

// The report of a download prints the archive's head above the signature
// lines, for a later "vantrel archive verify --since"; where no archive can be
// read it says nothing of one, and is still made.
TEST_F(MarkAsReviewed, TheReportPrintsTheArchivesHeadWhereItCanBeRead)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    ASSERT_TRUE(open_->OpenEntry(*archive_, entry_));
    Mark("Reviewed", "");
    ArchiveHead head;
    std::string error;
    ASSERT_TRUE(archive_->Head(head, error)) << error;
    // After the one download and the one review, the head counts two records.
    ASSERT_EQ(head.Records, 2);
    // Writes the report to pdf and returns its whole text as one string with single spaces, so the
    // long head line is found even where the PDF wraps it at a space.
    const auto reportText = [&](const QString& pdf) {
        files_.answers.push_back(pdf);
        prompter_.shown.clear();
        report_->OnReport();
        EXPECT_TRUE(prompter_.shown.empty()) << ::testing::PrintToString(prompter_.Texts());
        QProcess process;
        process.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    };
    const QString text = reportText(folder_.filePath("with head.pdf"));
    // The head appears twice in the line: once as the state printed, and once inside the verify
    // command it suggests.
    const QString line = QString::fromStdString("Archive: " + FormatArchiveHead(head) +
                                                " (vantrel archive verify --since " + FormatArchiveHead(head) +
                                                " checks that the archive still continues from here)");
    ASSERT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    // The head line sits between the reviews heading and the signature label.
    EXPECT_GT(text.indexOf(line), text.indexOf("Reviews"));
    EXPECT_LT(text.indexOf(line), text.indexOf("Reviewed by:"));

    // Two places where no archive can be read: a file that does not exist, and the word "off".
    for (const QString& elsewhere : {folder_.filePath("none.sqlite3"), QStringLiteral("off")}) {
        // choice reads archivePath_ when called, so the report now looks here rather than in the
        // fixture's archive.
        archivePath_ = elsewhere.toStdString();
        const QString pdf = folder_.filePath("without head.pdf");
        const QString without = reportText(pdf);
        EXPECT_TRUE(QFile::exists(pdf)) << elsewhere.toStdString();
        EXPECT_FALSE(without.contains("Archive:")) << without.toStdString();
        EXPECT_TRUE(without.contains("Reviewed by:")) << without.toStdString();
        // Looking for the missing archive must not create it.
        EXPECT_FALSE(QFile::exists(folder_.filePath("none.sqlite3")));
        // Removed so the next pass's exists check sees only its own report.
        QFile::remove(pdf);
    }
}

// "Open from Archive..." shows the selected logger's events beside its
// downloads, the latest first, with what changed in words and the user's
// texts on one line.
TEST(ArchiveOpenEvents, TheSelectedLoggersEventsBesideItsDownloads)
{
    // Two loggers with one download each; only the first is selected below.
    ArchiveLogger freezer;
    freezer.SerialNumber = "000000042";
    freezer.LoggerName = "Freezer";
    freezer.Downloads = 1;
    // lab starts as a copy of freezer and then gets its own serial number and name.
    ArchiveLogger lab = freezer;
    lab.SerialNumber = "000000007";
    lab.LoggerName = "Lab";
    ArchiveEntry entry;
    entry.Id = 1;
    entry.SerialNumber = "000000042";
    entry.FirstReading = "2026-03-02 08:00:00";
    entry.LastReading = "2026-03-02 08:20:00";

    ArchiveEvent setup;
    setup.Id = 1;
    setup.Kind = "setup";
    setup.At = 1'772'400'000;
    setup.User = "anna";
    setup.Computer = "lab-pc";
    setup.SerialNumber = "000000042";
    setup.Changes = {"Name: \"Cold\" -> \"Freezer\"", "High alarm: -15.0 \xC2\xB0" "C -> -10.0 \xC2\xB0" "C"};
    // The reason holds a newline, which the list must show as the two characters backslash and n.
    setup.Reason = "new\nunit";
    // A setup event for the other logger, which must not appear once the freezer is selected.
    ArchiveEvent other = setup;
    other.Id = 2;
    other.SerialNumber = "000000007";
    // The review copies setup, drops its changes and reason, and has a later At, so it is listed
    // first.
    ArchiveEvent review = setup;
    review.Id = 3;
    review.Kind = "review";
    review.At = 1'772'600'000;
    review.Changes.clear();
    review.Reason.clear();
    review.Meaning = "Approved";
    review.Comment = "fine";

    CArchiveOpenDialog dialog("test", {freezer, lab}, {entry});
    // There is no event list until events are given.
    EXPECT_EQ(dialog.EventList(), nullptr);
    dialog.SetEvents({setup, other, review});
    ASSERT_NE(dialog.EventList(), nullptr);
    // Selects the freezer's row by the serial number in its first column.
    for (int i = 0; i < dialog.LoggerList()->topLevelItemCount(); ++i)
        if (dialog.LoggerList()->topLevelItem(i)->text(0) == "000000042")
            dialog.LoggerList()->setCurrentItem(dialog.LoggerList()->topLevelItem(i));
    QTreeWidget* events = dialog.EventList();
    // Two rows, not three: the other logger's event is left out.
    ASSERT_EQ(events->topLevelItemCount(), 2);
    EXPECT_EQ(events->topLevelItem(0)->text(1), "review");
    // A review's texts are its meaning and comment joined by "; ".
    EXPECT_EQ(events->topLevelItem(0)->text(3), "Approved; fine");
    EXPECT_EQ(events->topLevelItem(1)->text(1), "setup");
    // The third column shows user and computer as user@computer.
    EXPECT_EQ(events->topLevelItem(1)->text(2), "anna@lab-pc");
    // Changes are joined by "; ", then the reason follows after "reason: ", with its newline
    // written out.
    EXPECT_EQ(events->topLevelItem(1)->text(3),
              QString::fromUtf8("Name: \"Cold\" -> \"Freezer\"; High alarm: -15.0 \xC2\xB0" "C -> -10.0 \xC2\xB0"
                                "C; reason: new\\nunit"));
}
