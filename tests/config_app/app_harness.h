#pragma once
// The configuration program as the tests drive it: the real window and pages,
// offscreen, talking to a simulated logger in a temporary state file, with the
// messages, file dialogs and launches of the graph program answered and
// recorded by the test.

#include "config_app/main_frame.h"
#include "config_app/vantrel_usb_app.h"
#include "desktop/desktop_services.h"
#include "setup_wizard/wizard_session.h"
#include "simulator/sim_state.h"
#include "simulator/simulated_logger.h"
#include "support/desktop_fakes.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Counts every call that reaches the driver, so tests can tell that nothing
// talked to the logger.
class CCountingDriver final : public UsbDriver {
public:
    explicit CCountingDriver(UsbDriver& inner) : inner_(inner) {}

    int GetNumDevices(std::uint32_t& count) override { return ++calls, inner_.GetNumDevices(count); }
    int GetProductString(std::uint32_t i, std::string& text, std::uint32_t option) override
    {
        return ++calls, inner_.GetProductString(i, text, option);
    }
    int Open(std::uint32_t i, UsbHandle& handle) override { return ++calls, inner_.Open(i, handle); }
    int Close(UsbHandle handle) override { return ++calls, inner_.Close(handle); }
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& n) override
    {
        return ++calls, inner_.Read(handle, buffer, n);
    }
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& n) override
    {
        return ++calls, inner_.Write(handle, buffer, n);
    }
    int SetTimeouts(std::uint32_t r, std::uint32_t w) override { return ++calls, inner_.SetTimeouts(r, w); }
    int GetTimeouts(std::uint32_t& r, std::uint32_t& w) override { return ++calls, inner_.GetTimeouts(r, w); }
    int CheckRxQueue(UsbHandle handle, std::uint32_t& queued, std::uint32_t& status) override
    {
        return ++calls, inner_.CheckRxQueue(handle, queued, status);
    }

    int calls = 0;

private:
    UsbDriver& inner_;
};

class CAppHarness {
public:
    // "Now" for the program and the simulated logger alike.
    static constexpr CalendarTime kNow{2009, 6, 20, 12, 0, 0};

    CAppHarness();
    ~CAppHarness();

    // Plugs in a logger with these settings and exactly this reading memory.
    void Attach(const LoggerSettings& settings, std::vector<std::uint8_t> memory = {}, SimulatedFaults faults = {});
    // Pulls the logger out.
    void Detach();
    SimulatedLoggerState State() const;
    void Modify(const std::function<void(SimulatedLoggerState&)>& change);

    // Starts the program: window, pages, main menu.
    void Start();
    CVantrelUSBApp& App() { return *app_; }
    CMainFrame& Frame() { return app_->MainFrame(); }
    // The pages that are visible.
    std::vector<int> VisiblePages() const;
    // The numbers of the messages shown so far (0 for texts without a number).
    std::vector<int> MessageNumbers() const;

    QTemporaryDir folder;
    CScriptedPrompter prompter;
    CScriptedFileDialogs files;
    CRecordingLauncher launcher;
    CFixedClock clock{kNow};
    CIsoDateFormatter dates;
    // The simulated logger's clock has no daylight saving.
    CNoDaylightSaving zone;
    // The record of saved logs the program is given at start; none by default.
    SavedLogRecord* savedLogs = nullptr;
    // The archive the program files into, given at start; none by default.
    ArchiveChoiceSource archive;

private:
    std::filesystem::path statePath_;
    CSimulatedLogger logger_;
    CCountingDriver counting_;
    std::unique_ptr<CVantrelUSBApp> app_;

public:
    // Calls that reached the logger's driver.
    int DriverCalls() const { return counting_.calls; }
};

// The numbers of the messages a prompter showed, in order (0 for a text that
// is no numbered message).
std::vector<int> MessageNumbersShown(const CScriptedPrompter& prompter);

// A stopped temperature logger (type code) with a name, serial number and
// nothing else set; tests add what their case needs.
LoggerSettings StoppedLogger(int typeCode);
// The same with the temperature scaling of the one-byte types (raw x 0.5 - 40)
// and alarms of 30.0 (raw 140) and 10.0 (raw 100).
LoggerSettings TemperatureLogger(int typeCode);
