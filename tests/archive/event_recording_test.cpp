// The one routine every write path calls: an event filed at once, or kept in
// the spool while the archive cannot be reached and filed in order later; a
// damaged spool file kept aside and named, never dropped.

#include "archive/archive.h"
#include "archive/event_recording.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

class EventRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("vantrel-events-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        variables["HOME"] = (dir / "home").string();
        variables["XDG_STATE_HOME"] = (dir / "state").string();
        choice.Program = "vantrel 5.01";
        choice.Environment = [this](const char* name) -> std::optional<std::string> {
            auto found = variables.find(name);
            return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
    }
    void TearDown() override { fs::remove_all(dir); }

    ArchiveEvent Event(const std::string& kind, std::int64_t at)
    {
        ArchiveEvent e = NewArchiveEvent(kind, "vantrel 5.01");
        e.At = at;
        e.SerialNumber = "42";
        return e;
    }
    std::vector<ArchiveEvent> Filed(const std::string& address)
    {
        std::string error;
        auto archive = OpenArchive(address, error, ArchiveOpenMode::Existing);
        EXPECT_TRUE(archive) << error;
        std::vector<ArchiveEvent> events;
        if (archive) {
            EXPECT_TRUE(archive->ListEvents({}, events, error)) << error;
        }
        return events;
    }
    std::vector<fs::path> SpoolFiles()
    {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "state" / "vantrel" / "event-spool", ec))
            if (e.is_regular_file())
                files.push_back(e.path());
        return files;
    }

    fs::path dir;
    std::map<std::string, std::string> variables;
    ArchiveChoice choice;
};

TEST_F(EventRecording, NewEventsSayWhenWhoAndWhere)
{
    const ArchiveEvent e = NewArchiveEvent("setup", "vantrel 5.01");
    EXPECT_GT(e.At, 1700000000);
    EXPECT_EQ(e.Program, "vantrel 5.01");
    EXPECT_FALSE(e.User.empty());
    // "2026-06-15T14:30:00+02:00"
    ASSERT_EQ(e.LocalTime.size(), 25u) << e.LocalTime;
    EXPECT_EQ(e.LocalTime[10], 'T');
    EXPECT_EQ(e.LocalTime[22], ':');
}

TEST_F(EventRecording, AnUnreachableArchiveSpoolsTheEventsAndTheNextRunFilesThemInOrder)
{
    // A plain file where the archive's folder would be: like a server that is down.
    std::ofstream(dir / "blocker") << "not a folder";
    const std::string address = (dir / "blocker" / "archive.sqlite3").string();
    choice.Option = address;
    const std::optional<std::string> first = RecordArchiveEvent(choice, Event("setup", 1781000000));
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("The set-up was done, but it was not recorded"), std::string::npos) << *first;
    EXPECT_NE(first->find("event-spool"), std::string::npos) << *first;
    ASSERT_TRUE(RecordArchiveEvent(choice, Event("stop", 1781000100)));
    EXPECT_EQ(SpoolFiles().size(), 2u);

    // The archive is back (the address now reaches it): the waiting events go first.
    fs::remove(dir / "blocker");
    const std::optional<std::string> later = RecordArchiveEvent(choice, Event("setup", 1781000200));
    ASSERT_TRUE(later); // says the spooled ones were filed
    EXPECT_NE(later->find("2 events that waited in the spool"), std::string::npos) << *later;
    EXPECT_TRUE(SpoolFiles().empty());
    const std::vector<ArchiveEvent> events = Filed(address);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].At, 1781000000);
    EXPECT_EQ(events[1].Kind, "stop");
    EXPECT_EQ(events[2].At, 1781000200);
    // Nothing left to say the next time.
    EXPECT_FALSE(RecordArchiveEvent(choice, Event("stop", 1781000300)));
}

TEST_F(EventRecording, ADamagedSpoolFileIsKeptAsideAndNamed)
{
    const std::string address = (dir / "archive.sqlite3").string();
    choice.Option = address;
    const fs::path spool = dir / "state" / "vantrel" / "event-spool";
    fs::create_directories(spool);
    ArchiveEvent whole = Event("setup", 1781000000);
    const std::string text = SpoolText(MaskArchiveAddress(address), whole);
    std::ofstream(spool / "00000000000000000001-1-0.event") << text.substr(0, text.size() / 2); // cut short
    std::ofstream(spool / "00000000000000000002-1-0.event") << text;
    const std::optional<std::string> warning = RecordArchiveEvent(choice, Event("stop", 1781000100));
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("00000000000000000001-1-0.event is damaged"), std::string::npos) << *warning;
    EXPECT_TRUE(fs::exists(spool / "damaged" / "00000000000000000001-1-0.event"));
    const std::vector<ArchiveEvent> events = Filed(address);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, "setup");
    EXPECT_EQ(events[1].Kind, "stop");
}

TEST_F(EventRecording, TheSpoolTextKeepsEveryField)
{
    ArchiveEvent e = Event("setup", 1781000000);
    e.SettingsBefore = std::string(256, '\0');
    e.SettingsAfter = std::string(256, '\xFF');
    e.Changes = {"Name: \"A\" -> \"B\nC\"", "Interval: 1 min -> 2 min"};
    e.Reason = "x=3:\n";
    e.EntryId = 7;
    std::string shown;
    ArchiveEvent back;
    ASSERT_TRUE(ParseSpoolText(SpoolText("/a/archive.sqlite3", e), shown, back));
    EXPECT_EQ(shown, "/a/archive.sqlite3");
    EXPECT_EQ(back.SettingsBefore, e.SettingsBefore);
    EXPECT_EQ(back.SettingsAfter, e.SettingsAfter);
    EXPECT_EQ(back.Changes, e.Changes);
    EXPECT_EQ(back.Reason, e.Reason);
    EXPECT_EQ(back.EntryId, e.EntryId);
    EXPECT_EQ(back.LocalTime, e.LocalTime);
    const std::string text = SpoolText("/a", e);
    for (const std::string& bad : {text.substr(0, text.size() - 1), text + "x", std::string("nonsense"),
                                   text.substr(0, text.find("kind=")) + "kind=99999:setup\n"})
        EXPECT_FALSE(ParseSpoolText(bad, shown, back)) << bad;
}

} // namespace
