#pragma once
// A wizard session on a simulated logger kept in a temporary state file, with
// a fixed clock and every settings write the program sends recorded.

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "setup_wizard/wizard_session.h"
#include "simulator/sim_factory.h"
#include "simulator/simulated_logger.h"
#include "support/scripted_prompter.h"
#include "usb/logger_transactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Passes everything to the simulated logger and keeps each buffer written.
class CRecordingDriver final : public UsbDriver {
public:
    explicit CRecordingDriver(UsbDriver& inner) : inner_(inner) {}

    int GetNumDevices(std::uint32_t& count) override { return inner_.GetNumDevices(count); }
    int GetProductString(std::uint32_t i, std::string& text, std::uint32_t option) override
    {
        return inner_.GetProductString(i, text, option);
    }
    int Open(std::uint32_t i, UsbHandle& handle) override { return inner_.Open(i, handle); }
    int Close(UsbHandle handle) override { return inner_.Close(handle); }
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& n) override
    {
        return inner_.Read(handle, buffer, n);
    }
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& n) override
    {
        Written.emplace_back(buffer.begin(), buffer.end());
        return inner_.Write(handle, buffer, n);
    }
    int SetTimeouts(std::uint32_t r, std::uint32_t w) override { return inner_.SetTimeouts(r, w); }
    int GetTimeouts(std::uint32_t& r, std::uint32_t& w) override { return inner_.GetTimeouts(r, w); }
    int CheckRxQueue(UsbHandle handle, std::uint32_t& queued, std::uint32_t& status) override
    {
        return inner_.CheckRxQueue(handle, queued, status);
    }

    // The settings blocks sent: the buffers that follow a write command.
    std::vector<std::vector<std::uint8_t>> SettingsWrites() const
    {
        std::vector<std::vector<std::uint8_t>> blocks;
        for (std::size_t i = 0; i + 1 < Written.size(); ++i)
            if (Written[i].size() == 3 && Written[i][0] == 0x01)
                blocks.push_back(Written[i + 1]);
        return blocks;
    }

    std::vector<std::vector<std::uint8_t>> Written;

private:
    UsbDriver& inner_;
};

inline constexpr std::uint32_t kWizardSerial = 5150;
inline constexpr CalendarTime kWizardNow{2027, 6, 15, 10, 0, 0};

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestDir();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = dir / "logger.sim";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Puts a factory-fresh logger of the type on the port and reads it, as the
    // main menu does before the wizard starts.
    void Attach(int type, const std::function<void(LoggerSettings&)>& adjust = {})
    {
        SimulatedLoggerState state;
        state.Settings = FactorySettings(type, kWizardSerial, kWizardNow);
        if (adjust)
            adjust(state.Settings);
        state.ClockFrozen = true;
        state.ClockValue = ToWallSeconds(kWizardNow);
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(path).Create(state, true, error)) << error;
        ASSERT_TRUE(ReadLogger(logger, link, prompter));
        recorder.Written.clear();
    }

    // The settings block the simulated logger holds now.
    LoggerSettings OnLogger() const
    {
        SimulatedLoggerState state;
        std::string error;
        EXPECT_TRUE(CSimulatedLoggerFile(path).Load(state, error)) << error;
        return state.Settings;
    }

    std::filesystem::path dir;
    std::filesystem::path path;
    CSimulatedLogger simulated{TestDir() / "logger.sim"};
    CRecordingDriver recorder{simulated};
    // The simulated logger answers at once: no need to wait for it.
    CUsbLink link{recorder, [](std::chrono::milliseconds) {}};
    CScriptedPrompter prompter;
    CLogger logger;
    CFixedClock clock{kWizardNow};
    CNoDaylightSaving zone;
    CWizardSession session{logger, link, prompter, clock, zone};

private:
    // One folder per test, so that tests run side by side keep apart.
    static std::filesystem::path TestDir()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::ranges::replace(name, '/', '_');
        return std::filesystem::temp_directory_path() / ("vantrel-wizard-" + name);
    }
};
