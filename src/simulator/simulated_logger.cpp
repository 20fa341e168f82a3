#include "simulator/simulated_logger.h"

#include "logger/number_format.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_rack.h"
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
    if (!file_.Exists() || IsUnplugged(file_.Path()))
        return false; // nothing plugged in
    if (!file_.Load(state, lastError_))
        return false;
    StartChaos(state.Faults);
    return !state.Faults.NoDevice && !ChaosStrikes(25); // now and then unplugged
}

void CSimulatedLogger::StartChaos(const SimulatedFaults& faults)
{
    if (faults.ChaosSeed == chaosSeed_)
        return;
    chaosSeed_ = faults.ChaosSeed;
    chaos_.reset();
    if (chaosSeed_)
        chaos_.emplace(*chaosSeed_);
}

bool CSimulatedLogger::ChaosStrikes(std::uint32_t oneIn)
{
    return chaos_ && std::uniform_int_distribution<std::uint32_t>(1, oneIn)(*chaos_) == 1;
}

// A reply as a hostile device sends it: bytes changed, cut short, followed by
// noise, or nothing like the reply at all.
void CSimulatedLogger::Garble(std::vector<std::uint8_t>& reply)
{
    std::mt19937& random = *chaos_;
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto noise = [&random] { return static_cast<std::uint8_t>(random()); };
    switch (below(4)) {
    case 0:
        for (std::size_t i = below(8) + 1; i > 0 && !reply.empty(); --i)
            reply[below(reply.size())] = noise();
        break;
    case 1:
        reply.resize(below(reply.size() + 1));
        break;
    case 2:
        for (std::size_t i = below(600); i > 0; --i)
            reply.push_back(noise());
        break;
    default:
        reply.resize(below(600));
        std::ranges::generate(reply, noise);
        break;
    }
}

int CSimulatedLogger::GetNumDevices(std::uint32_t& count)
{
    SimulatedLoggerState state;
    count = LoadPresent(state) ? 1 : 0;
    if (ChaosStrikes(40))
        count = static_cast<std::uint32_t>((*chaos_)());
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
    session_->Chaos = chaos_.has_value();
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
    if (session_->Chaos && ChaosStrikes(40)) {
        session_.reset(); // pulled out mid-exchange
        return usb_status::DeviceIoFailed;
    }
    std::deque<std::uint8_t>& received = session_->Received;
    std::size_t n = std::min(buffer.size(), received.size());
    // A stall: the bytes come too late for this read, or only some of them in time.
    if (session_->Chaos && ChaosStrikes(25))
        n = std::uniform_int_distribution<std::size_t>(0, n)(*chaos_);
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
    if (session_->Chaos && ChaosStrikes(40)) {
        const bool unplugged = ChaosStrikes(2);
        if (unplugged)
            session_.reset();
        return unplugged ? usb_status::DeviceIoFailed : usb_status::WriteTimedOut;
    }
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
        if (session.Chaos && ChaosStrikes(8))
            Garble(reply);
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
