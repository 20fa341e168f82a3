// The simulated logger turned hostile (the chaos fault): replies garbled, cut
// short or drowned in noise, stalls and disconnects, all from a seed. Every
// exchange the programs run must end, soon, in success or in the message that
// names the failure, and a download either saves a whole file that the graph
// program opens or leaves nothing behind.

#include "download_file/download_reader.h"
#include "download_file/download_writer.h"
#include "download_file/series_data.h"
#include "io/atomic_file.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/reading_buffer.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_firmware.h"
#include "simulator/simulated_logger.h"
#include "status_download/status_texts.h"
#include "support/scripted_prompter.h"
#include "usb/logger_transactions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::int64_t kNow = ToWallSeconds(CalendarTime{2009, 6, 15, 12, 0, 0});
constexpr std::uint32_t kSeeds = 500;
// No exchange of these loggers needs nearly this many driver calls; a walk that
// goes on past it is one that would not have ended.
constexpr std::uint64_t kMaxCallsPerStep = 20000;

// Counts the calls that reach the simulated logger.
class CCountingDriver final : public UsbDriver {
public:
    explicit CCountingDriver(UsbDriver& inner) : inner_(inner) {}
    std::uint64_t Calls = 0;

    int GetNumDevices(std::uint32_t& count) override { return ++Calls, inner_.GetNumDevices(count); }
    int GetProductString(std::uint32_t i, std::string& text, std::uint32_t option) override
    {
        return ++Calls, inner_.GetProductString(i, text, option);
    }
    int Open(std::uint32_t i, UsbHandle& handle) override { return ++Calls, inner_.Open(i, handle); }
    int Close(UsbHandle handle) override { return ++Calls, inner_.Close(handle); }
    int Read(UsbHandle h, std::span<std::uint8_t> buffer, std::uint32_t& got) override
    {
        return ++Calls, inner_.Read(h, buffer, got);
    }
    int Write(UsbHandle h, std::span<const std::uint8_t> buffer, std::uint32_t& put) override
    {
        return ++Calls, inner_.Write(h, buffer, put);
    }
    int SetTimeouts(std::uint32_t r, std::uint32_t w) override { return ++Calls, inner_.SetTimeouts(r, w); }
    int GetTimeouts(std::uint32_t& r, std::uint32_t& w) override { return ++Calls, inner_.GetTimeouts(r, w); }
    int CheckRxQueue(UsbHandle h, std::uint32_t& queued, std::uint32_t& status) override
    {
        return ++Calls, inner_.CheckRxQueue(h, queued, status);
    }

private:
    UsbDriver& inner_;
};

class SimulatedChaos : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("vantrel-chaos-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The files beside the logger's own: at most the download, never a temporary.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (!entry.path().filename().string().starts_with("logger.sim"))
                names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

// A logger of one of the types that has logged for two hours and is still logging.
SimulatedLoggerState LoggingLogger(std::uint32_t seed)
{
    static constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 130};
    const int type = kTypes[seed % std::size(kTypes)];
    SimulatedLoggerState state;
    state.ClockFrozen = true;
    state.ClockValue = kNow;
    state.Settings = FactorySettings(type, 5000 + seed, FromWallSeconds(kNow - 7200));
    state.Settings.SetMemorySlots(type == 12 || type == 13 ? 64 : 512);
    state.Settings.SetOverwriteWhenFull(type == 12 || type == 13);
    StartLogSince(state, kNow, 7200);
    state.Faults.ChaosSeed = seed;
    return state;
}

TEST_F(SimulatedChaos, EveryExchangeEndsInSuccessOrItsMessageAndNoDownloadIsLeftHalfDone)
{
    const std::set<std::string> allowed{std::string(msg::NoLoggerFound.Text),
                                        std::string(msg::CommunicationError.Text),
                                        std::string(msg::LoggerReplaced.Text)};
    const auto readings = std::make_unique<ReadingBuffer>();
    const fs::path statePath = folder / "logger.sim";
    const fs::path download = folder / "download.txt";
    const CFixedClock clock(CalendarTime{2009, 6, 15, 12, 0, 0});
    const CIsoDateFormatter dates;
    int succeeded[4] = {};

    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("chaos:" + std::to_string(seed));
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(statePath).Create(LoggingLogger(seed), true, error)) << error;
        fs::remove(download);

        CSimulatedLogger simulated(statePath, [] { return std::int64_t{0}; });
        CCountingDriver driver(simulated);
        std::uint64_t waitedMs = 0;
        CUsbLink link(driver, [&waitedMs](std::chrono::milliseconds d) { waitedMs += static_cast<std::uint64_t>(d.count()); });
        CLogger logger;

        // Each step: its result, and the messages it showed.
        int step = 0;
        const auto run = [&](const auto& exchange) {
            CScriptedPrompter prompter;
            const std::uint64_t before = driver.Calls;
            const bool ok = exchange(prompter);
            EXPECT_LT(driver.Calls - before, kMaxCallsPerStep) << "step " << step;
            if (ok) {
                ++succeeded[step];
            } else {
                EXPECT_FALSE(prompter.shown.empty()) << "step " << step << " failed without a word";
            }
            for (const std::string& text : prompter.Texts())
                EXPECT_TRUE(allowed.contains(text)) << "step " << step << ": " << text;
            ++step;
            return ok;
        };

        // Status.
        run([&](Prompter& p) {
            if (!ReadLogger(logger, link, p))
                return false;
            static_cast<void>(BuildStatusTexts(logger, clock, dates));
            return true;
        });
        // Settings: written back as a set-up does.
        run([&](Prompter& p) {
            return WriteSettingsWithAction(logger, link, p, 0);
        });
        // Stop.
        const bool stopped = run([&](Prompter& p) { return ReadLogger(logger, link, p) && StopLogger(logger, link, p); });
        // Download, saved the way both programs save it.
        run([&](Prompter& p) {
            if (!ReadLogger(logger, link, p) || !DownloadReadings(logger, link, p, *readings))
                return false;
            std::ostringstream out(std::ios::binary);
            const DownloadWriteResult written = WriteDownloadFile(out, logger, *readings);
            if (!written.Ok) {
                p.Show(msg::CommunicationError); // stands for the writer's report here
                return false;
            }
            return SaveFileAtomically(download.string(), out.view(), true).Ok;
        });
        static_cast<void>(stopped);

        // A download file is whole, or there is none.
        const std::set<std::string> files = Files();
        EXPECT_TRUE(files.empty() || files == std::set<std::string>{"download.txt"});
        if (fs::exists(download)) {
            std::ifstream in(download, std::ios::binary);
            CDownloadData data;
            CScriptedPrompter prompter;
            std::string header;
            std::getline(in, header);
            in.seekg(0);
            const bool opened = ReadDownloadStream(in, static_cast<std::int64_t>(fs::file_size(download)), data, prompter);
            // A download of no readings is a header alone, which the graph program rejects.
            EXPECT_TRUE(opened || StoredReadings(logger) <= 0) << prompter.Texts().size();
        }
        EXPECT_LT(waitedMs, 60'000u) << "the waits must stay bounded";
    }
    // The seeds reach both ends of every step.
    for (int s = 0; s < 4; ++s) {
        EXPECT_GT(succeeded[s], 0) << "step " << s << " never succeeded";
        EXPECT_LT(succeeded[s], static_cast<int>(kSeeds)) << "step " << s << " never failed";
    }
}

} // namespace
