// Each factory record the logger accepts is told to the program with the block
// the logger held before it, and becomes a calibration event in the archive
// under the serial number and type the record gives the logger; a write the
// dialog refuses tells nothing.

#include "archive/archive.h"
#include "archive/event_recording.h"
#include "archive/logger_events.h"
#include "factory_bench.h"

#include <gtest/gtest.h>

#include <filesystem>

using enum FactoryControl;

namespace {

struct Written {
    LoggerSettings Before;
    std::string Record;
};

void Observe(CFactoryBench& bench, std::vector<Written>& written)
{
    bench.memory.RecordWritten = [&written](const LoggerSettings& before, std::span<const std::uint8_t, 256> record) {
        written.push_back({before, ArchiveBlockBytes(record)});
    };
}

std::string Bytes(const LoggerSettings& s) { return ArchiveBlockBytes(s.Bytes()); }

} // namespace

TEST(FactoryEvents, EachRecordTheLoggerTakesIsToldWithTheBlockBefore)
{
    CFactoryBench bench;
    bench.Attach(7, 4321, [](LoggerSettings& s) { s.SetBatteryLowThreshold(100); });
    std::vector<Written> written;
    Observe(bench, written);
    const LoggerSettings before = bench.OnLogger();
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnSetBattLow());
    EXPECT_TRUE(written.empty()) << "a measurement writes no factory record";
    bench.Run(dialog.OnUpdateBatteryOnly());
    ASSERT_EQ(written.size(), 1u);
    // What the dialog read at opening (the logger's live reading aside) and the record sent.
    EXPECT_EQ(written[0].Before.SerialNumber(), 4321u);
    EXPECT_EQ(written[0].Before.BatteryLowThreshold(), 100);
    EXPECT_EQ(written[0].Record.substr(52, 4), Bytes(before).substr(52, 4));

    // Filed, it names the logger by the record's serial number and type.
    const std::filesystem::path archive = bench.Folder() / "archive.sqlite3";
    ArchiveChoice choice;
    choice.Option = archive.string();
    choice.Environment = [&bench](const char* name) {
        return std::string_view(name) == "XDG_STATE_HOME" ? std::optional<std::string>((bench.Folder() / "state").string())
                                                          : std::nullopt;
    };
    choice.Program = "Vantrel USB 5.01";
    LoggerSettings record;
    std::copy(written[0].Record.begin(), written[0].Record.end(), record.Bytes().begin());
    EXPECT_EQ(RecordArchiveEvent(choice, CalibrationArchiveEvent(choice.Program, written[0].Before, record.Bytes())),
              std::nullopt);
    std::string error;
    const std::unique_ptr<Archive> opened = OpenArchive(archive.string(), error);
    ASSERT_TRUE(opened) << error;
    std::vector<ArchiveEvent> events;
    ASSERT_TRUE(opened->ListEvents({}, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, "calibration");
    EXPECT_EQ(events[0].SerialNumber, "000004321");
    EXPECT_EQ(events[0].TypeCode, record.TypeCode());
    EXPECT_EQ(events[0].SettingsBefore, Bytes(written[0].Before));
    EXPECT_EQ(events[0].SettingsAfter, written[0].Record);
}

TEST(FactoryEvents, ARefusedSetCalTellsNothing)
{
    CFactoryBench bench;
    bench.Attach(13, 4321);
    std::vector<Written> written;
    Observe(bench, written);
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnSetBattLow());
    dialog.SetText(SerialEdit, "12a4");
    bench.Run(dialog.OnSetCal());
    EXPECT_TRUE(written.empty());
}

TEST(FactoryEvents, ANewSerialNumberIsTheOneTheEventNames)
{
    CFactoryBench bench;
    bench.Attach(7, 4321);
    std::vector<Written> written;
    Observe(bench, written);
    CFactoryCalibration& dialog = bench.Open();
    dialog.SetText(SerialEdit, "5555");
    bench.Run(dialog.OnUpdateSerial());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Before.SerialNumber(), 4321u);
    LoggerSettings record;
    std::copy(written[0].Record.begin(), written[0].Record.end(), record.Bytes().begin());
    const ArchiveEvent event = CalibrationArchiveEvent("Vantrel USB 5.01", written[0].Before, record.Bytes());
    EXPECT_EQ(event.SerialNumber, "000005555");
    EXPECT_EQ(event.Kind, "calibration");
}

TEST(FactoryEvents, ClearAndRecordTellsTheStopOfARunningLogOnly)
{
    for (const bool logging : {true, false}) {
        SCOPED_TRACE(logging ? "a running log" : "a stopped log");
        CFactoryBench bench;
        bench.Attach(6, 4321, [](LoggerSettings& s) { s.SetSampleInterval(60); });
        if (logging)
            bench.StartLog();
        std::vector<LoggerSettings> stopped;
        bench.memory.LogStopped = [&stopped](const LoggerSettings& s) { stopped.push_back(s); };
        bench.ui.answers.push_back((bench.Folder() / "cal.txt").string());
        CFactoryCalibration& dialog = bench.Open();
        bench.Run(dialog.OnClearAndRecord());
        EXPECT_TRUE(dialog.CloseRequested());
        if (!logging) {
            // Only the interval was written: nothing was stopped.
            EXPECT_TRUE(stopped.empty());
            continue;
        }
        ASSERT_EQ(stopped.size(), 1u);
        // The block read back after the stop: the logger's own account of it.
        EXPECT_FALSE(stopped[0].IsLogging());
        EXPECT_EQ(stopped[0].SerialNumber(), 4321u);
        EXPECT_EQ(stopped[0].SampleInterval(), 10);
    }
}
