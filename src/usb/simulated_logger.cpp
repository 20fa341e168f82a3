#include "usb/simulated_logger.h"

#include "logger/number_format.h"
#include "usb/sim_firmware.h"
#include "usb/usb_link.h"

#include <algorithm>

namespace {

constexpr std::string_view kDescription = "Vantrel USB Data Logger (simulated)";

} // namespace

CSimulatedLogger::CSimulatedLogger(std::filesystem::path statePath, HostClock hostClock)
    : file_(std::move(statePath)), hostClock_(std::move(hostClock))
{
}

bool CSimulatedLogger::LoadPresent(SimulatedLoggerState& state)
{
    lastError_.clear();
    if (!file_.Exists())
        return false; // nothing plugged in
    if (!file_.Load(state, lastError_))
        return false;
    return !state.Faults.NoDevice;
}

int CSimulatedLogger::GetNumDevices(std::uint32_t& count)
{
    SimulatedLoggerState state;
    count = LoadPresent(state) ? 1 : 0;
    return lastError_.empty() ? usb_status::Success : usb_status::DeviceIoFailed;
}

int CSimulatedLogger::GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option)
{
    SimulatedLoggerState state;
    if (deviceIndex != 0 || !LoadPresent(state))
        return usb_status::DeviceNotFound;
    text = option == usb_string::SerialNumber ? FormatZeroPadded(state.Settings.SerialNumber(), 9)
                                              : std::string(kDescription);
    return usb_status::Success;
}

int CSimulatedLogger::Open(std::uint32_t deviceIndex, UsbHandle& handle)
{
    SimulatedLoggerState state;
    if (session_ || deviceIndex != 0 || !LoadPresent(state))
        return usb_status::DeviceNotFound;
    session_.emplace();
    session_->TimeoutOnRead = state.Faults.TimeoutOnRead;
    handle = kHandle;
    return usb_status::Success;
}

int CSimulatedLogger::Close(UsbHandle handle)
{
    if (!IsOpen(handle))
        return usb_status::InvalidHandle;
    session_.reset();
    return usb_status::Success;
}

int CSimulatedLogger::Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    if (!IsOpen(handle))
        return usb_status::InvalidHandle;
    if (++session_->Reads == session_->TimeoutOnRead)
        return usb_status::ReadTimedOut;
    std::deque<std::uint8_t>& received = session_->Received;
    const std::size_t n = std::min(buffer.size(), received.size());
    std::copy_n(received.begin(), n, buffer.begin());
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(n));
    bytesRead = static_cast<std::uint32_t>(n);
    // The virtual logger never sends late: what has not arrived never will.
    return n == buffer.size() ? usb_status::Success : usb_status::ReadTimedOut;
}

int CSimulatedLogger::Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten)
{
    bytesWritten = 0;
    if (!IsOpen(handle))
        return usb_status::InvalidHandle;
    session_->Pending.insert(session_->Pending.end(), buffer.begin(), buffer.end());
    if (!Process())
        return usb_status::WriteError;
    bytesWritten = static_cast<std::uint32_t>(buffer.size());
    return usb_status::Success;
}

// Answers every whole command that has arrived.
bool CSimulatedLogger::Process()
{
    Session& session = *session_;
    std::vector<std::uint8_t>& pending = session.Pending;
    for (;;) {
        std::vector<std::uint8_t> command;
        bool settingsBlock = false;
        if (session.DataExpected > 0) {
            if (pending.size() < session.DataExpected)
                return true;
            command.assign(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(session.DataExpected));
            session.DataExpected = 0;
            settingsBlock = true;
        } else {
            if (pending.size() < 3)
                return true;
            command.assign(pending.begin(), pending.begin() + 3);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(command.size()));

        if (!settingsBlock && command[0] == logger_command::WriteSettings) {
            session.DataExpected = std::min<std::size_t>(command[1] + 256u * command[2], LoggerSettings::Size);
            if (session.DataExpected > 0)
                continue;
            settingsBlock = true;
            command.clear();
        }
        if (!settingsBlock && command[0] != logger_command::ReadSettings && command[0] != logger_command::ReadReadings)
            continue; // the firmware ignores what it does not know

        std::vector<std::uint8_t> reply;
        const std::int64_t host = hostClock_();
        const bool saved = file_.Modify(
            [&](SimulatedLoggerState& state) {
                const std::int64_t now = VirtualNow(state, host);
                if (settingsBlock)
                    reply = AcceptSettings(state, command, now);
                else if (command[0] == logger_command::ReadSettings)
                    reply = SettingsReply(state, now);
                else
                    reply = ReadingsReply(state, now);
                return true;
            },
            lastError_);
        if (!saved)
            return false;
        session.Received.insert(session.Received.end(), reply.begin(), reply.end());
    }
}

int CSimulatedLogger::SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    readTimeout_ = readTimeoutMs;
    writeTimeout_ = writeTimeoutMs;
    return usb_status::Success;
}

int CSimulatedLogger::GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs)
{
    readTimeoutMs = readTimeout_;
    writeTimeoutMs = writeTimeout_;
    return usb_status::Success;
}

int CSimulatedLogger::CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus)
{
    bytesQueued = 0;
    queueStatus = 0;
    if (!IsOpen(handle))
        return usb_status::InvalidHandle;
    bytesQueued = static_cast<std::uint32_t>(session_->Received.size());
    queueStatus = bytesQueued > 0 ? usb_queue::Ready : 0;
    return usb_status::Success;
}

CalendarTime CSimulatedClock::Now() const
{
    SimulatedLoggerState state;
    std::string error;
    const std::int64_t host = hostClock_();
    return FromWallSeconds(file_.Load(state, error) ? VirtualNow(state, host) : host);
}
