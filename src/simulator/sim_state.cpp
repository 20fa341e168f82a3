#include "simulator/sim_state.h"

#include "io/atomic_file.h"
#include "logger/number_format.h"
#include "logger/system_clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMagic = "vantrel-simulated-logger 1";

// A hand-edited state file can hold any number. The virtual clock, the log's
// times and its sample count stay where the firmware's arithmetic on them cannot
// overflow: times (and a running clock's offset) within the years 0 to 9999 of
// the wall-clock scale, at most one sample per second of that span, and fault
// amounts no larger than the sim commands set.
const std::int64_t kMaxWallSeconds = ToWallSeconds(CalendarTime{9999, 12, 31, 23, 59, 59});
constexpr std::uint32_t kMaxFaultAmount = 65535;

bool WithinClockRange(std::int64_t seconds) { return seconds >= -kMaxWallSeconds && seconds <= kMaxWallSeconds; }

// Holds the lock beside a state file for as long as it lives.
class CStateLock {
public:
    explicit CStateLock(const std::filesystem::path& statePath)
    {
        const std::string lockPath = statePath.string() + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = "Cannot open the lock file " + lockPath + ": " + std::strerror(errno);
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = "Cannot lock " + lockPath + ": " + std::strerror(errno);
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    CStateLock(const CStateLock&) = delete;
    CStateLock& operator=(const CStateLock&) = delete;
    ~CStateLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

bool SaveState(const std::filesystem::path& path, const SimulatedLoggerState& state, bool replace, std::string& error)
{
    const SaveResult saved = SaveFileAtomically(path, SerializeState(state), replace);
    if (!saved.Ok)
        error = saved.Error;
    return saved.Ok;
}

} // namespace

std::int64_t HostWallSeconds() { return ToWallSeconds(CSystemClock().Now()); }

std::int64_t VirtualNow(const SimulatedLoggerState& state, std::int64_t hostWallSeconds)
{
    return state.ClockFrozen ? state.ClockValue : hostWallSeconds + state.ClockValue;
}

std::string SerializeState(const SimulatedLoggerState& state)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    const SimulatedFaults& f = state.Faults;
    out << kMagic << '\n'
        << "settings " << ToHex(state.Settings.Bytes()) << '\n'
        << "clock " << (state.ClockFrozen ? "frozen " : "running ") << state.ClockValue << '\n'
        << "log " << state.ConfiguredAt << ' ' << state.BeginsAt << ' ' << (state.WaitingForButton ? 1 : 0) << ' '
        << state.SamplesTaken << '\n'
        << "memory " << (state.Memory ? ToHex(*state.Memory) : "none") << '\n'
        << "faults " << (f.NoDevice ? 1 : 0) << ' ' << f.TimeoutOnRead << ' ' << f.StrayBytes << ' ' << f.ShortReply
        << ' ' << f.LongReply << ' ' << f.OversizedSettings << '\n';
    if (f.ChaosSeed)
        out << "chaos " << *f.ChaosSeed << '\n';
    if (state.ReferenceInput)
        out << "input " << std::setprecision(17) << *state.ReferenceInput << '\n';
    return out.str();
}

bool ParseState(std::string_view text, SimulatedLoggerState& state, std::string& error)
{
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        error = "not a simulated logger state file";
        return false;
    }
    SimulatedLoggerState parsed;
    bool haveSettings = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string key;
        fields >> key;
        bool ok = true;
        if (key == "settings") {
            std::string hex;
            std::vector<std::uint8_t> bytes;
            fields >> hex;
            ok = FromHex(hex, bytes) && bytes.size() == LoggerSettings::Size;
            if (ok)
                std::copy(bytes.begin(), bytes.end(), parsed.Settings.Bytes().begin());
            haveSettings = ok;
        } else if (key == "clock") {
            std::string mode;
            fields >> mode >> parsed.ClockValue;
            ok = (mode == "frozen" || mode == "running") && !fields.fail() && WithinClockRange(parsed.ClockValue);
            parsed.ClockFrozen = mode == "frozen";
        } else if (key == "log") {
            int waiting = 0;
            fields >> parsed.ConfiguredAt >> parsed.BeginsAt >> waiting >> parsed.SamplesTaken;
            parsed.WaitingForButton = waiting != 0;
            ok = !fields.fail() && WithinClockRange(parsed.ConfiguredAt) && WithinClockRange(parsed.BeginsAt) &&
                 parsed.SamplesTaken >= 0 && parsed.SamplesTaken <= 2 * kMaxWallSeconds;
        } else if (key == "memory") {
            std::string hex;
            fields >> hex;
            if (hex != "none") {
                std::vector<std::uint8_t> bytes;
                ok = FromHex(hex, bytes);
                parsed.Memory = std::move(bytes);
            }
        } else if (key == "faults") {
            int noDevice = 0;
            SimulatedFaults& f = parsed.Faults;
            fields >> noDevice >> f.TimeoutOnRead >> f.StrayBytes >> f.ShortReply >> f.LongReply >> f.OversizedSettings;
            f.NoDevice = noDevice != 0;
            ok = !fields.fail() && std::max({f.TimeoutOnRead, f.StrayBytes, f.ShortReply, f.LongReply,
                                             f.OversizedSettings}) <= kMaxFaultAmount;
        } else if (key == "chaos") {
            std::uint32_t seed = 0;
            fields >> seed;
            ok = !fields.fail();
            parsed.Faults.ChaosSeed = seed;
        } else if (key == "input") {
            double input = 0.0;
            fields >> input;
            ok = !fields.fail() && std::isfinite(input);
            parsed.ReferenceInput = input;
        } else if (!key.empty()) {
            ok = false;
        }
        if (!ok) {
            error = "damaged line \"" + key + "\" in the simulated logger state file";
            return false;
        }
    }
    if (!haveSettings) {
        error = "the simulated logger state file has no settings block";
        return false;
    }
    state = std::move(parsed);
    return true;
}

bool CSimulatedLoggerFile::Exists() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

bool CSimulatedLoggerFile::Load(SimulatedLoggerState& state, std::string& error) const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error = "Cannot read the simulated logger " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseState(text.str(), state, error)) {
        error = path_.string() + ": " + error;
        return false;
    }
    return true;
}

bool CSimulatedLoggerFile::Create(const SimulatedLoggerState& state, bool replace, std::string& error) const
{
    const CStateLock lock(path_);
    if (!lock.Held()) {
        error = lock.Error();
        return false;
    }
    return SaveState(path_, state, replace, error);
}

bool CSimulatedLoggerFile::Modify(const std::function<bool(SimulatedLoggerState&)>& change, std::string& error) const
{
    const CStateLock lock(path_);
    if (!lock.Held()) {
        error = lock.Error();
        return false;
    }
    SimulatedLoggerState state;
    if (!Load(state, error))
        return false;
    if (!change(state))
        return true;
    return SaveState(path_, state, true, error);
}
