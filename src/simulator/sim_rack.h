#pragma once
// A rack of simulated loggers: sim:DIR makes every *.sim state file in a
// folder an attached logger, in name order; sim:FILE is a rack of one. A
// logger is unplugged by a marker file beside its state file, so the state
// itself is never touched by plugging, and a damaged state file can be
// unplugged like any other.

#include "simulator/sim_state.h"
#include "usb/logger_bus.h"
#include "usb/usb_link.h"

#include <filesystem>
#include <string>

inline constexpr std::string_view kSimulatedLoggerExtension = ".sim";

// The marker that says the logger of statePath is unplugged.
std::filesystem::path UnpluggedMarker(const std::filesystem::path& statePath);
bool IsUnplugged(const std::filesystem::path& statePath);
// Plugs the logger in or out; false with error when the marker cannot be made or removed.
bool SetPlugged(const std::filesystem::path& statePath, bool plugged, std::string& error);

class CSimulatedRack final : public LoggerBus {
public:
    // pause stands for the poll interval's wait, so tests need not really wait.
    explicit CSimulatedRack(std::filesystem::path fileOrFolder, LinkPause pause = SleepFor)
        : path_(std::move(fileOrFolder)), pause_(std::move(pause))
    {
    }

    bool Scan(std::vector<BusDevice>& devices, std::string& error) override;
    std::unique_ptr<UsbDriver> Driver(const std::string& location) override;
    BusNotice Notice() const override { return BusNotice::Polling; }
    bool TakeChange() override { return true; }
    void WaitForChange(std::chrono::milliseconds timeout) override { pause_(timeout); }

private:
    std::filesystem::path path_;
    LinkPause pause_;
};
