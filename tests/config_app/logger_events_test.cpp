// The configuration program files what it does to a logger: the wizard's
// Finish a set-up event with the block the logger held when the set-up began,
// the block written and what changed; the menu's stop of a running log a stop
// event, also when the set-up after it is cancelled. An archive out of reach is
// a warning and the event waits in the spool until the next one is filed.

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "wizard_pages/name_forms.h"
#include "wizard_pages/wizard_page.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ProgramEvents : public testing::Test {
protected:
    void SetUp() override
    {
        archivePath = fs::path(h.folder.path().toStdString()) / "site" / "archive.sqlite3";
        const fs::path state = fs::path(h.folder.path().toStdString()) / "state";
        statePath = state;
        h.archive = [this] {
            ArchiveChoice choice;
            choice.Option = archivePath.string();
            const std::string home = statePath.string();
            choice.Environment = [home](const char* name) {
                return std::string_view(name) == "XDG_STATE_HOME" ? std::optional<std::string>(home) : std::nullopt;
            };
            choice.Program = "Vantrel USB 5.01";
            return choice;
        };
    }

    CVantrelUSBView& Menu() { return static_cast<CVantrelUSBView&>(*h.App().Page(0)); }
    CWizardPage& Current() { return static_cast<CWizardPage&>(*h.App().Page(h.App().CurrentPageIndex())); }

    // The set-up through to the summary page, naming the logger.
    void SetUpNamed(const QString& name)
    {
        Menu().SetupButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), 1);
        static_cast<CSetupNameForm&>(*h.App().Page(1)).NameField()->setText(name);
        for (int guard = 0; guard < 4 && h.App().CurrentPageIndex() != 4; ++guard)
            Current().NextButton()->click();
        ASSERT_EQ(h.App().CurrentPageIndex(), 4) << ::testing::PrintToString(h.prompter.Texts());
    }

    std::vector<ArchiveEvent> Events()
    {
        std::string error;
        const std::unique_ptr<Archive> archive = OpenArchive(archivePath.string(), error);
        EXPECT_TRUE(archive) << error;
        std::vector<ArchiveEvent> events;
        if (archive) {
            EXPECT_TRUE(archive->ListEvents({}, events, error)) << error;
        }
        return events;
    }
    static std::vector<std::string> Kinds(const std::vector<ArchiveEvent>& events)
    {
        std::vector<std::string> kinds;
        for (const ArchiveEvent& e : events)
            kinds.push_back(e.Kind);
        return kinds;
    }
    static std::string Bytes(const LoggerSettings& s)
    {
        return std::string(reinterpret_cast<const char*>(s.Bytes().data()), s.Bytes().size());
    }
    std::size_t SpoolFiles()
    {
        const fs::path spool = statePath / "vantrel" / "event-spool";
        std::error_code ec;
        if (!fs::exists(spool, ec))
            return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(spool), fs::directory_iterator()));
    }

    CAppHarness h;
    fs::path archivePath;
    fs::path statePath;
};

} // namespace

TEST_F(ProgramEvents, TheWizardsFinishFilesTheSetUpWithBothBlocksAndWhatChanged)
{
    h.Attach(TemperatureLogger(1));
    const LoggerSettings attached = h.State().Settings;
    h.Start();
    SetUpNamed("Freezer 2");

    const std::vector<ArchiveEvent> events = Events();
    ASSERT_EQ(Kinds(events), std::vector<std::string>{"setup"});
    const ArchiveEvent& e = events[0];
    EXPECT_EQ(e.Program, "Vantrel USB 5.01");
    EXPECT_EQ(e.SerialNumber, "000001234");
    EXPECT_EQ(e.TypeCode, 1);
    EXPECT_FALSE(e.User.empty());
    EXPECT_EQ(e.SettingsBefore, Bytes(attached));
    // A type 1 logger is sent the first 64 bytes of the block; since then it
    // has counted its first reading (the count and the flags' state byte are its own).
    ASSERT_EQ(e.SettingsAfter.size(), 256u);
    const std::string now = Bytes(h.State().Settings);
    EXPECT_EQ(e.SettingsAfter.substr(0, 30), now.substr(0, 30));
    EXPECT_EQ(e.SettingsAfter[32], now[32]);
    EXPECT_EQ(e.SettingsAfter.substr(34, 30), now.substr(34, 30));
    EXPECT_NE(std::find(e.Changes.begin(), e.Changes.end(), "Name: \"Cold Room 4\" -> \"Freezer 2\""), e.Changes.end())
        << ::testing::PrintToString(e.Changes);
    EXPECT_TRUE(h.prompter.Texts().empty()) << ::testing::PrintToString(h.prompter.Texts());
}

TEST_F(ProgramEvents, AStopIsFiledAlsoWhenTheSetUpAfterItIsCancelled)
{
    LoggerSettings logging = TemperatureLogger(1);
    logging.SetLogging(true);
    h.Attach(logging);
    h.Start();
    h.prompter.answers = {MessageAnswer::Yes};
    Menu().SetupButton()->click();
    ASSERT_EQ(h.App().CurrentPageIndex(), 1);
    Current().CancelButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    EXPECT_FALSE(h.State().Settings.IsLogging());

    std::vector<ArchiveEvent> events = Events();
    ASSERT_EQ(Kinds(events), std::vector<std::string>{"stop"});
    EXPECT_EQ(events[0].SerialNumber, "000001234");
    EXPECT_TRUE(events[0].SettingsBefore.empty());

    // Stop and Download's stop too.
    h.Attach(logging);
    h.App().ShowPage(0);
    h.prompter.answers = {MessageAnswer::Yes};
    Menu().StopAndDownloadButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 5);
    EXPECT_EQ(Kinds(Events()), (std::vector<std::string>{"stop", "stop"}));
}

TEST_F(ProgramEvents, AnArchiveOutOfReachWarnsAndTheSpoolIsFiledFirstNextTime)
{
    const fs::path site = archivePath.parent_path();
    std::ofstream(site) << "not a folder";
    h.Attach(TemperatureLogger(1));
    h.Start();
    SetUpNamed("Freezer 2");
    // The set-up is done and says so; the record waits.
    ASSERT_EQ(h.prompter.shown.size(), 1u) << ::testing::PrintToString(h.prompter.Texts());
    EXPECT_EQ(h.prompter.shown[0].Icon, MessageIcon::Warning);
    EXPECT_TRUE(h.State().Settings.IsLogging());
    EXPECT_EQ(SpoolFiles(), 1u);

    fs::remove(site);
    fs::create_directories(site);
    h.App().ShowPage(0);
    h.prompter.answers = {MessageAnswer::Yes};
    Menu().StopAndDownloadButton()->click();
    EXPECT_EQ(SpoolFiles(), 0u);
    const std::vector<ArchiveEvent> events = Events();
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"setup", "stop"}));
    EXPECT_NE(std::find(events[0].Changes.begin(), events[0].Changes.end(), "Name: \"Cold Room 4\" -> \"Freezer 2\""),
              events[0].Changes.end());
}
