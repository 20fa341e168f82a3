#include "usb/usb_link.h"

#include "logger/logger_settings.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "logger/reading_buffer.h"

#include <algorithm>
#include <array>
#include <thread>

namespace {

constexpr std::uint16_t kUnusedParameter = 0xFFFF;
// A logger sends a few bytes at most before its acknowledgement; a device that
// never sends one must not keep the program waiting for ever.
constexpr int kMaxBytesBeforeAcknowledge = 1024;
constexpr std::chrono::milliseconds kQueuePollInterval{1};

// Saves the driver's timeouts and puts them back when the transfer is over.
class CSavedTimeouts {
public:
    explicit CSavedTimeouts(UsbDriver& driver) : driver_(driver)
    {
        saved_ = driver_.GetTimeouts(read_, write_) == usb_status::Success;
    }
    CSavedTimeouts(const CSavedTimeouts&) = delete;
    CSavedTimeouts& operator=(const CSavedTimeouts&) = delete;
    ~CSavedTimeouts()
    {
        if (saved_)
            driver_.SetTimeouts(read_, write_);
    }

private:
    UsbDriver& driver_;
    std::uint32_t read_ = 0;
    std::uint32_t write_ = 0;
    bool saved_ = false;
};

} // namespace

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

bool CUsbLink::ReadPacket(std::span<std::uint8_t> buffer, std::uint32_t& bytesRead, std::uint32_t timeoutMs)
{
    bytesRead = 0;
    const CSavedTimeouts saved(driver_);
    if (timeoutMs != 0) {
        driver_.SetTimeouts(timeoutMs, 0);
    } else {
        // A device whose queue never fills must not hold the program for ever.
        for (std::uint32_t polls = 0;; ++polls) {
            std::uint32_t queued = 0;
            std::uint32_t status = 0;
            if (driver_.CheckRxQueue(handle_, queued, status) != usb_status::Success)
                return false;
            if ((status & usb_queue::Ready) != 0)
                break;
            if (polls * kQueuePollInterval.count() >= kLinkTimeoutMs)
                return false;
            pause_(kQueuePollInterval);
        }
    }
    const int status = driver_.Read(handle_, buffer, bytesRead);
    return status == usb_status::Success && bytesRead == buffer.size();
}

bool CUsbLink::WritePacket(std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten, std::uint32_t timeoutMs)
{
    bytesWritten = 0;
    const CSavedTimeouts saved(driver_);
    driver_.SetTimeouts(0, timeoutMs);
    return driver_.Write(handle_, buffer, bytesWritten) == usb_status::Success;
}

bool CUsbLink::FindLogger(Prompter& prompter)
{
    presentCount_ = 0;
    std::uint32_t devices = 0;
    if (driver_.GetNumDevices(devices) != usb_status::Success)
        devices = 0;
    devices = std::min(devices, kMaxUsbDevices);
    for (std::uint32_t i = 0; i < devices; ++i) {
        std::string text;
        if (driver_.GetProductString(i, text, usb_string::SerialNumber) == usb_status::Success)
            ++presentCount_;
    }
    if (presentCount_ == 0) {
        prompter.Show(msg::NoLoggerFound);
        return false;
    }
    return true;
}

bool CUsbLink::Open(std::uint32_t deviceIndex)
{
    UsbHandle handle = kNoDeviceHandle;
    if (driver_.Open(deviceIndex, handle) != usb_status::Success) {
        handle_ = kNoDeviceHandle;
        return false;
    }
    handle_ = handle;
    return true;
}

void CUsbLink::Close()
{
    if (handle_ != kNoDeviceHandle)
        driver_.Close(handle_);
    handle_ = kNoDeviceHandle;
}

bool CUsbLink::SendCommand(std::uint8_t command, std::uint16_t parameter)
{
    const std::array<std::uint8_t, 3> packet{command, static_cast<std::uint8_t>(parameter & 0xFF),
                                             static_cast<std::uint8_t>(parameter >> 8)};
    std::uint32_t written = 0;
    return WritePacket(packet, written, kLinkTimeoutMs) && written == packet.size();
}

bool CUsbLink::ReadReplyLength(std::uint32_t& length)
{
    std::array<std::uint8_t, kReplyHeaderSize> header{};
    std::uint32_t got = 0;
    if (!ReadPacket(header, got, kLinkTimeoutMs))
        return false;
    length = header[1] + 256u * header[2];
    return true;
}

bool CUsbLink::ReadSettings(std::uint32_t deviceIndex, LoggerSettings& destination, Prompter& prompter)
{
    std::array<std::uint8_t, LoggerSettings::Size> received{};
    bool ok = Open(deviceIndex);
    if (ok) {
        std::uint32_t length = 0;
        ok = SendCommand(logger_command::ReadSettings, kUnusedParameter) && ReadReplyLength(length);
        if (ok) {
            pause_(kSettingsReplyPause);
            // The block has 256 bytes whatever the device announces; anything
            // beyond them is read and dropped so the reply is taken whole.
            const std::uint32_t kept = std::min<std::uint32_t>(length, LoggerSettings::Size);
            std::uint32_t got = 0;
            if (kept > 0)
                ok = ReadPacket(std::span(received).first(kept), got, kLinkTimeoutMs);
            for (std::uint32_t left = length - kept; ok && left > 0;) {
                std::array<std::uint8_t, LoggerSettings::Size> surplus{};
                const std::uint32_t chunk = std::min<std::uint32_t>(left, LoggerSettings::Size);
                ok = ReadPacket(std::span(surplus).first(chunk), got, kLinkTimeoutMs);
                left -= chunk;
            }
        }
        Close();
    }
    if (!ok) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    std::ranges::copy(received, destination.Bytes().begin());
    return true;
}

bool CUsbLink::WriteSettings(std::uint32_t deviceIndex, std::span<const std::uint8_t> source, Prompter& prompter)
{
    if (source.size() > LoggerSettings::Size || !Open(deviceIndex)) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    const auto length = static_cast<std::uint16_t>(source.size());
    bool ok = SendCommand(logger_command::WriteSettings, length);
    if (ok) {
        std::array<std::uint8_t, LoggerSettings::Size> block{};
        std::ranges::copy(source, block.begin());
        std::uint32_t written = 0;
        ok = WritePacket(std::span(block).first(length), written, kLinkTimeoutMs) && written == length;
    }
    if (ok) {
        ok = false;
        for (int i = 0; i <= kMaxBytesBeforeAcknowledge; ++i) {
            std::array<std::uint8_t, 1> byte{};
            std::uint32_t got = 0;
            if (!ReadPacket(byte, got, kLinkTimeoutMs))
                break;
            if (byte[0] == kWriteAcknowledge) {
                ok = true;
                break;
            }
        }
    }
    Close();
    if (!ok) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    return true;
}

bool CUsbLink::ReadReadings(std::uint32_t deviceIndex, const LoggerSettings& settings, ReadingBuffer& readings,
                            std::size_t& entriesRead, Prompter& prompter, const ReadingsProgress& progress)
{
    entriesRead = 0;
    if (!Open(deviceIndex)) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    const int type = settings.TypeCode();
    const std::size_t blockSize = ReadingBlockSize(type);
    const bool twoByte = IsTwoByteType(type);
    std::uint32_t length = 0;
    bool ok = SendCommand(logger_command::ReadReadings, kUnusedParameter) && ReadReplyLength(length);
    if (ok) {
        const std::size_t blocks = (length + blockSize - 1) / blockSize;
        const std::size_t lastBytes = length % blockSize == 0 ? blockSize : length % blockSize;
        if (progress)
            progress(0, blocks);
        std::size_t next = 0;
        std::vector<std::uint8_t> block(blockSize);
        for (std::size_t k = 0; k < blocks; ++k) {
            std::ranges::fill(block, std::uint8_t{0});
            std::uint32_t got = 0;
            if (!ReadPacket(block, got, kLinkTimeoutMs)) {
                ok = false;
                break;
            }
            const std::size_t used = k + 1 < blocks ? blockSize : lastBytes;
            const std::size_t step = twoByte ? 2 : 1;
            // Whatever a device announces, nothing lands past the buffer's end.
            for (std::size_t i = 0; i + step <= used && next < readings.size(); i += step, ++next)
                readings[next] = twoByte ? static_cast<float>(256 * block[i] + block[i + 1])
                                         : static_cast<float>(block[i]);
            if (progress)
                progress(k + 1, blocks);
        }
        entriesRead = next;
    }
    Close();
    if (!ok) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    return true;
}
