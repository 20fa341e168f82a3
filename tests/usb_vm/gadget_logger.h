#pragma once
// The simulated logger's firmware behind the logger's USB chip, for a USB
// gadget: the chip's vendor requests switch its byte stream on, off and clear
// it, bytes the host sends on bulk OUT go to the same firmware core that
// "--device sim:" uses, and its answer goes back on bulk IN. On cue it
// corrupts one byte of a reply or is pulled out part-way through one, so the
// test can show that the host notices.

#include "simulator/simulated_logger.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Acts once on the reply to the first 3-byte command packet with this code.
struct GadgetCue {
    enum class Kind { None, Corrupt, Unplug };
    Kind What = Kind::None;
    std::uint8_t Command = 0;
    std::size_t Offset = 0; // byte of the reply, header included
};

// "corrupt:CODE:OFFSET" or "unplug:CODE:OFFSET" (numbers in decimal or 0x hex).
bool ParseGadgetCue(std::string_view text, GadgetCue& cue, std::string& error);

class CGadgetLogger {
public:
    explicit CGadgetLogger(std::filesystem::path statePath, GadgetCue cue = {}, HostClock hostClock = HostWallSeconds);

    // A vendor request without data stage; false means stall it.
    bool VendorRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t length);

    struct Reply {
        std::vector<std::uint8_t> Bytes; // to send on bulk IN
        bool UnplugAfter = false;        // then leave the bus
    };
    // What arrived in one bulk OUT transfer.
    Reply BulkOut(std::span<const std::uint8_t> bytes);

    bool Enabled() const { return handle_ != kNoDeviceHandle; }
    // The chip's string descriptors; empty when the state file cannot be read.
    std::string ProductString();
    std::string SerialNumber();
    const std::string& LastError() const { return logger_.LastError(); }

private:
    void Disable();

    CSimulatedLogger logger_;
    GadgetCue cue_;
    UsbHandle handle_ = kNoDeviceHandle;
};
