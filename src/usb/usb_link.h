#pragma once
// The link to one logger: packets of the three-command protocol over a
// UsbDriver. Every operation opens device, exchanges and closes it again, also
// when it fails, so nothing stays open between user actions.

#include "usb/usb_driver.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

class LoggerSettings;
class Prompter;
class ReadingBuffer;

// Called after every block of a readings download.
using ReadingsProgress = std::function<void(std::size_t blocksDone, std::size_t blocksTotal)>;

namespace logger_command {
inline constexpr std::uint8_t ReadSettings = 0x00;
inline constexpr std::uint8_t WriteSettings = 0x01;
inline constexpr std::uint8_t ReadReadings = 0x03;
} // namespace logger_command

inline constexpr std::uint8_t kWriteAcknowledge = 0xFF;
inline constexpr std::uint32_t kLinkTimeoutMs = 3000;
inline constexpr std::size_t kReplyHeaderSize = 3;
// The logger needs a moment between its reply header and the settings bytes.
inline constexpr std::chrono::milliseconds kSettingsReplyPause{10};

// Waits for the given time; the link's pauses go through it so that simulated
// devices and tests need not really wait.
using LinkPause = std::function<void(std::chrono::milliseconds)>;
void SleepFor(std::chrono::milliseconds duration);

class CUsbLink {
public:
    explicit CUsbLink(UsbDriver& driver, LinkPause pause = SleepFor) : driver_(driver), pause_(std::move(pause)) {}
    CUsbLink(const CUsbLink&) = delete;
    CUsbLink& operator=(const CUsbLink&) = delete;

    std::uint32_t PresentCount() const { return presentCount_; }
    UsbHandle DeviceHandle() const { return handle_; }
    UsbDriver& Driver() { return driver_; }

    // Packet primitives on the open device. A timeout of 0 waits until the
    // receive queue reports data before reading, for the link's timeout at most.
    bool ReadPacket(std::span<std::uint8_t> buffer, std::uint32_t& bytesRead, std::uint32_t timeoutMs);
    bool WritePacket(std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten, std::uint32_t timeoutMs);

    // Counts the attached loggers; message 134 when there is none.
    bool FindLogger(Prompter& prompter);
    // Fills all 256 bytes of destination, which stays unchanged on failure (message 135).
    bool ReadSettings(std::uint32_t deviceIndex, LoggerSettings& destination, Prompter& prompter);
    // Sends source (at most 256 bytes) and waits for the acknowledgement; message 135 on failure.
    bool WriteSettings(std::uint32_t deviceIndex, std::span<const std::uint8_t> source, Prompter& prompter);
    // Stores the readings from entry 0 on and counts the entries stored; message
    // 135 on failure.
    bool ReadReadings(std::uint32_t deviceIndex, const LoggerSettings& settings, ReadingBuffer& readings,
                      std::size_t& entriesRead, Prompter& prompter, const ReadingsProgress& progress = {});

private:
    bool Open(std::uint32_t deviceIndex);
    void Close();
    bool SendCommand(std::uint8_t command, std::uint16_t parameter);
    bool ReadReplyLength(std::uint32_t& length);

    UsbDriver& driver_;
    LinkPause pause_;
    std::uint32_t presentCount_ = 0;
    UsbHandle handle_ = kNoDeviceHandle;
};
