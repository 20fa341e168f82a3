#pragma once
// A factory bench for tests: a simulated logger in a temporary state file with
// its clock frozen, reference inputs a test applies to it, and the dialog's
// logic with its waits run at once and recorded.

#include "factory/factory_calibration.h"
#include "logger/logger.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_state.h"
#include "simulator/simulated_logger.h"
#include "support/scripted_prompter.h"
#include "usb/logger_transactions.h"
#include "usb/usb_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Runs the steps after a wait at once, keeping the lengths asked for.
class CImmediateScheduler final : public FactoryScheduler {
public:
    void After(int milliseconds, std::function<void()> next) override
    {
        waits.push_back(milliseconds);
        next();
    }
    std::vector<int> waits;
};

class CScriptedFactoryUi final : public FactoryCalUi {
public:
    std::optional<std::string> ChooseRecordFile(const std::string& proposedName) override
    {
        proposed.push_back(proposedName);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    void SetBusy(bool busy) override { busyChanges.push_back(busy); }

    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> proposed;
    std::vector<bool> busyChanges;
};

class CFactoryBench {
public:
    static constexpr CalendarTime kToday{2009, 6, 20, 12, 0, 0};

    CFactoryBench()
        : folder_(std::filesystem::temp_directory_path() /
                  ("vantrel-factory-" + std::to_string(::getpid()) + "-" +
                   std::to_string(std::hash<std::string>{}(
                       ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))))),
          statePath_((std::filesystem::create_directories(folder_), folder_ / "logger.sim")),
          driver_(statePath_), link_(driver_)
    {
    }
    ~CFactoryBench() { std::filesystem::remove_all(folder_); }

    const std::filesystem::path& Folder() const { return folder_; }
    const std::filesystem::path& StatePath() const { return statePath_; }
    CUsbLink& Link() { return link_; }

    // Plugs in a logger as the simulator's factory leaves it, changed by change.
    void Attach(int type, std::uint32_t serial, const std::function<void(LoggerSettings&)>& change = {})
    {
        SimulatedLoggerState state;
        state.Settings = FactorySettings(type, serial, kToday);
        if (change)
            change(state.Settings);
        state.ClockFrozen = true;
        state.ClockValue = ToWallSeconds(kToday);
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(statePath_).Create(state, true, error)) << error;
    }

    void Input(std::optional<double> reference)
    {
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(statePath_).Modify(
            [reference](SimulatedLoggerState& s) {
                s.ReferenceInput = reference;
                return true;
            },
            error))
            << error;
    }

    // A log running since the frozen clock's time (a log whose start lies
    // further back would have filled the memory and stopped by itself).
    void StartLog()
    {
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(statePath_).Modify(
            [](SimulatedLoggerState& s) {
                s.Settings.SetLogging(true);
                s.BeginsAt = s.ClockValue;
                return true;
            },
            error))
            << error;
    }

    LoggerSettings OnLogger() const
    {
        SimulatedLoggerState state;
        std::string error;
        EXPECT_TRUE(CSimulatedLoggerFile(statePath_).Load(state, error)) << error;
        return state.Settings;
    }

    // Reads the logger and opens the dialog on it, as the status page does.
    CFactoryCalibration& Open()
    {
        EXPECT_TRUE(ReadLogger(logger, link_, prompter));
        dialog = std::make_unique<CFactoryCalibration>(
            FactoryCalServices{logger, link_, prompter, clock, dates, ui}, memory);
        Run(dialog->Open());
        return *dialog;
    }

    void Run(CFactoryOperation operation)
    {
        bool ended = false;
        CFactoryOperation::Run(std::move(operation), scheduler, [&ended] { ended = true; });
        EXPECT_TRUE(ended);
    }

    CLogger logger;
    CScriptedPrompter prompter;
    CFixedClock clock{kToday};
    CIsoDateFormatter dates;
    CScriptedFactoryUi ui;
    FactoryCalMemory memory;
    CImmediateScheduler scheduler;
    std::unique_ptr<CFactoryCalibration> dialog;

private:
    std::filesystem::path folder_;
    std::filesystem::path statePath_;
    CSimulatedLogger driver_;
    CUsbLink link_;
};

// Bytes begin..end of a record or block as "0A 04 ...".
inline std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}
