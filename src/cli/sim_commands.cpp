/*
 * Implements the sim subcommands, which create, show and change a simulated logger's state file.
 * RunSim picks the action by its first word, and each action takes its own positional words and
 * options and calls Finish before it touches the file. Changes go through Modify, which hands the
 * loaded state and the logger's virtual time to a change through CSimulatedLoggerFile::Modify.
 * SimNew creates the file instead, and SimShow only loads it. Actions that depend on time call
 * CatchUp so the log matches the virtual clock before and after the change.
 */
#include "cli/cli_files.h"
#include "cli/cli_text.h"
#include "cli/commands.h"

#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_rack.h"
#include "simulator/sim_state.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Base of the default serial number: SimNew adds the type code times 1000, plus 1. Type 3
// therefore gets 100003001 unless --serial replaces it.
constexpr std::uint32_t kFirstSerial = 100000000;

std::string WallText(std::int64_t seconds) { return FormatIsoTimeStamp(FromWallSeconds(seconds)); }

// The whole file is read before its size is checked, so a file over the limit is reported with its
// full byte count.
bool ReadBytes(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string_view what,
               ToolContext& context)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        context.Err << "vantrel: cannot read " << what << " file " << path << '\n';
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() > limit) {
        context.Err << "vantrel: " << what << " file " << path << " has " << bytes.size() << " bytes; at most "
                    << limit << " fit\n";
        return false;
    }
    return true;
}

// Writes the error with the tool's prefix and yields the failure exit code, so callers can return
// it directly.
int Fail(ToolContext& context, const std::string& error)
{
    context.Err << "vantrel: " << error << '\n';
    return kExitFailure;
}

// Builds a new state in layers: factory settings for the type, then the --block bytes laid over
// them, then an explicit --type, --serial and --interval. Each explicit option therefore wins over
// what the block holds.
int SimNew(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    const std::optional<std::string> typeText = args.Value("--type");
    const std::optional<std::string> serialText = args.Value("--serial");
    const std::optional<std::string> blockPath = args.Value("--block");
    const std::optional<std::string> memoryPath = args.Value("--memory");
    const std::optional<std::string> since = args.Value("--logging-since");
    const std::optional<std::string> intervalText = args.Value("--interval");
    const std::optional<std::string> frozenAt = args.Value("--frozen-at");
    const bool force = args.Flag("--force");
    args.Finish();
    // The type may come from the block's first byte instead of from --type.
    if (!typeText && !blockPath)
        throw CUsageError("sim new needs --type N (or a --block that holds one)");
    std::optional<int> type;
    if (typeText) {
        type = static_cast<int>(ParseNumber(*typeText, "--type", 1, 255));
        // Every other code would be a logger no one makes, shown as "USB".
        if (ModelName(*type) == ModelName(0))
            throw CUsageError("--type must be a logger type, 1 to 13 or 130, not " + *typeText +
                              " (see 'vantrel sim new --help')");
    }
    // The range 0 to 999999999 fits the nine digits the serial is printed with below.
    const std::uint32_t serial =
        serialText ? static_cast<std::uint32_t>(ParseNumber(*serialText, "--serial", 0, 999999999)) : 0;
    const std::int64_t sinceSeconds = since ? ParseDuration(*since, "--logging-since") : 0;
    const std::uint16_t interval =
        intervalText ? static_cast<std::uint16_t>(ParseNumber(*intervalText, "--interval", 1, 65535)) : 0;
    const std::optional<CalendarTime> frozen =
        frozenAt ? std::optional(ParseDateTime(*frozenAt, "--frozen-at")) : std::nullopt;

    std::vector<std::uint8_t> block;
    if (blockPath && !ReadBytes(*blockPath, LoggerSettings::Size, block, "block", context))
        return kExitFailure;
    std::vector<std::uint8_t> memory;
    if (memoryPath && !ReadBytes(*memoryPath, 0xFFFF, memory, "memory", context))
        return kExitFailure;
    // Needed because block[0] gives the type when --type is absent, and an empty block has no
    // first byte.
    if (!type && block.empty())
        throw CUsageError("the --block file is empty: give --type N");

    SimulatedLoggerState state;
    // With --frozen-at the clock is frozen at that time. now is the logger's virtual time, used
    // for the factory settings, the log and the catch-up.
    state.ClockFrozen = frozen.has_value();
    state.ClockValue = frozen ? ToWallSeconds(*frozen) : 0;
    const std::int64_t now = VirtualNow(state, HostWallSeconds());
    const int typeCode = type ? *type : block[0];
    state.Settings = FactorySettings(typeCode, kFirstSerial + static_cast<std::uint32_t>(typeCode) * 1000 + 1,
                                     FromWallSeconds(now));
    // A block shorter than the settings replaces only their leading bytes, and the factory values
    // remain after it.
    std::copy(block.begin(), block.end(), state.Settings.Bytes().begin());
    // Rewritten after the copy so that --type overrides the type byte a block carries.
    state.Settings.SetTypeCode(static_cast<std::uint8_t>(typeCode));
    if (serialText)
        state.Settings.SetSerialNumber(serial);
    if (intervalText)
        state.Settings.SetSampleInterval(interval);
    if (memoryPath)
        state.Memory = memory;
    // Order matters: a given block's log is adopted first, --logging-since then applies its start,
    // and CatchUp last brings the log up to now.
    if (!block.empty())
        AdoptLogFromSettings(state, now);
    if (since)
        StartLogSince(state, now, sinceSeconds);
    CatchUp(state, now);

    std::string error;
    const CSimulatedLoggerFile file(path);
    // Without --force, an existing file is reported as already existing rather than with the
    // creator's own error text.
    if (!file.Create(state, force, error))
        return Fail(context, !force && file.Exists() ? AlreadyExists(path) : error);
    context.Out << "Created a simulated " << ModelName(typeCode) << " logger (type " << typeCode << ", serial "
                << FormatZeroPadded(state.Settings.SerialNumber(), 9) << ") at " << path << '\n';
    return kExitOk;
}

// Shows the state as of the virtual now. The caught-up state is only printed and is not written
// back to the file.
int SimShow(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    args.Finish();
    SimulatedLoggerState state;
    std::string error;
    if (!CSimulatedLoggerFile(path).Load(state, error))
        return Fail(context, error);
    const std::int64_t now = VirtualNow(state, HostWallSeconds());
    CatchUp(state, now);
    const LoggerSettings& s = state.Settings;
    std::ostream& out = context.Out;
    out << "Simulated logger " << path << '\n'
        << "Type " << int{s.TypeCode()} << " (" << ModelName(s.TypeCode()) << "), serial "
        << FormatZeroPadded(s.SerialNumber(), 9) << '\n'
        << "Clock " << WallText(now) << (state.ClockFrozen ? " (frozen)" : " (running)") << '\n';
    if (state.Memory)
        out << "Memory " << state.Memory->size() << " bytes given as they stand\n";
    // The first matching condition wins: stopped, then waiting for the button, then a start still
    // in the future, else logging.
    if (!s.IsLogging())
        out << "Stopped";
    else if (state.WaitingForButton)
        out << "Waiting for its button";
    else if (now < state.BeginsAt)
        out << "Delayed start at " << WallText(state.BeginsAt);
    else
        out << "Logging since " << WallText(state.BeginsAt) << ", every " << s.SampleInterval() << " s";
    out << "; " << Counted(state.SamplesTaken, "reading", "readings") << " taken, reading count " << s.ReadingCount() << ", wrap count "
        << int{s.WrapCount()} << ", memory " << s.MemorySlots() << " slots\n";
    const SimulatedFaults& f = state.Faults;
    std::string faults;
    // Joins the fault names with commas. An empty list is printed as none.
    const auto add = [&faults](const std::string& text) { faults += (faults.empty() ? "" : ", ") + text; };
    if (f.NoDevice)
        add("no-device");
    if (f.TimeoutOnRead != 0)
        add("timeout-read:" + std::to_string(f.TimeoutOnRead));
    if (f.StrayBytes != 0)
        add("stray-bytes:" + std::to_string(f.StrayBytes));
    if (f.ShortReply != 0)
        add("short-reply:" + std::to_string(f.ShortReply));
    if (f.LongReply != 0)
        add("long-reply:" + std::to_string(f.LongReply));
    if (f.OversizedSettings != 0)
        add("oversized-settings:" + std::to_string(f.OversizedSettings));
    if (f.ChaosSeed)
        add("chaos:" + std::to_string(*f.ChaosSeed));
    if (s.HasStatus(status_flag::BatteryLow))
        add("battery-low");
    if (s.HasStatus(status_flag::BatteryCritical))
        add("battery-critical");
    if (s.HasStatus(status_flag::SensorError))
        add("sensor-error");
    out << "Faults " << (faults.empty() ? "none" : faults) << '\n';
    if (state.ReferenceInput)
        out << "Reference input " << FormatFixed(*state.ReferenceInput, 6) << '\n';
    return kExitOk;
}

// Reads the host clock once, before the file is opened, and gives the change the logger's virtual
// time derived from it. The wrapper always reports success, so only the file operation can make
// this fail.
int Modify(const std::string& path, ToolContext& context, const std::function<void(SimulatedLoggerState&, std::int64_t)>& change)
{
    std::string error;
    const std::int64_t host = HostWallSeconds();
    const bool ok = CSimulatedLoggerFile(path).Modify(
        [&](SimulatedLoggerState& state) {
            change(state, VirtualNow(state, host));
            return true;
        },
        error);
    return ok ? kExitOk : Fail(context, error);
}

// Catches up to the present first, so readings due before the jump are counted at their own times.
// It then moves the clock by DURATION and catches up again. For example, advancing 3600 from 10:00
// prints 11:00.
int SimAdvance(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    const std::int64_t seconds = ParseDuration(args.Positional("DURATION"), "DURATION");
    args.Finish();
    // Stays 0 if Modify fails, but it is printed only on success.
    std::int64_t after = 0;
    const int result = Modify(path, context, [&](SimulatedLoggerState& state, std::int64_t now) {
        CatchUp(state, now);
        state.ClockValue += seconds;
        after = now + seconds;
        CatchUp(state, after);
    });
    if (result == kExitOk)
        context.Out << "Clock " << WallText(after) << '\n';
    return result;
}

int SimPress(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    args.Finish();
    bool started = false;
    const int result =
        Modify(path, context, [&](SimulatedLoggerState& state, std::int64_t now) { started = PressButton(state, now); });
    if (result == kExitOk)
        context.Out << (started ? "Button pressed: logging has begun.\n"
                                : "Button pressed: nothing happens (the logger is not waiting for it).\n");
    return result;
}

// Plugs a simulated logger in or out; its state file stays as it is (also a
// damaged one), so the logger comes back as it left.
int SimPlug(CCommandArguments& args, ToolContext& context, bool plugged)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    args.Finish();
    // Checked before the plugged state is changed, so a wrong path gets its own plain message.
    if (!CSimulatedLoggerFile(path).Exists())
        return Fail(context, "no simulated logger at " + path);
    std::string error;
    if (!SetPlugged(path, plugged, error))
        return Fail(context, error);
    context.Out << (plugged ? "Plugged in: " : "Unplugged: ") << path << '\n';
    return kExitOk;
}

// A reference on the factory bench: a decimal number, or "none" to take it away.
int SimInput(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    const std::string text = args.Positional("VALUE of the reference input (or none)");
    args.Finish();
    std::optional<double> input;
    if (text != "none") {
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The text must be parsed whole by from_chars and be finite, so 2.25x, inf and nan are all
        // refused.
        if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
            throw CUsageError("the reference input must be a decimal number such as 2.25, or none");
        input = value;
    }
    // Captures input by value. An empty input removes the reference.
    const int result =
        Modify(path, context, [input](SimulatedLoggerState& state, std::int64_t) { state.ReferenceInput = input; });
    if (result == kExitOk)
        context.Out << (input ? "Reference input " + text + " applied.\n"
                              : std::string("Reference input taken away; live samples follow the signal.\n"));
    return result;
}

// KIND or KIND:N with a default N.
std::uint32_t FaultAmount(std::string_view kind, std::string_view name, std::uint32_t fallback)
{
    if (kind.size() == name.size())
        return fallback;
    return static_cast<std::uint32_t>(ParseNumber(kind.substr(name.size() + 1), name, 1, 65535));
}

// Matches the name alone or the name followed by a colon, so timeout-readx is not taken for
// timeout-read.
bool Names(std::string_view kind, std::string_view name)
{
    return kind == name || (kind.starts_with(name) && kind.size() > name.size() && kind[name.size()] == ':');
}

int SimFault(CCommandArguments& args, ToolContext& context)
{
    const std::string path = args.Positional("PATH of the simulated logger");
    const std::string kind = args.Positional("KIND of fault");
    args.Finish();
    std::function<void(SimulatedLoggerState&, std::int64_t)> change;
    // Catches the log up before setting the flag, so readings up to now are taken under the old
    // status. battery-critical also stops logging.
    const auto setFlag = [](std::uint16_t mask) {
        return [mask](SimulatedLoggerState& state, std::int64_t now) {
            CatchUp(state, now);
            LoggerSettings& s = state.Settings;
            s.SetStatusFlags(static_cast<std::uint16_t>(s.StatusFlags() | mask));
            if (mask == status_flag::BatteryCritical)
                s.SetLogging(false); // a flat battery ends the log
        };
    };
    // none clears every simulated fault and the three status fault flags, and leaves other status
    // bits as they were.
    if (kind == "none") {
        change = [](SimulatedLoggerState& state, std::int64_t) {
            state.Faults = {};
            LoggerSettings& s = state.Settings;
            s.SetStatusFlags(static_cast<std::uint16_t>(
                s.StatusFlags() & ~(status_flag::BatteryLow | status_flag::BatteryCritical | status_flag::SensorError)));
        };
    } else if (kind == "no-device") {
        change = [](SimulatedLoggerState& state, std::int64_t) { state.Faults.NoDevice = true; };
    } else if (Names(kind, "timeout-read")) {
        const std::uint32_t n = FaultAmount(kind, "timeout-read", 1);
        change = [n](SimulatedLoggerState& state, std::int64_t) { state.Faults.TimeoutOnRead = n; };
    } else if (Names(kind, "stray-bytes")) {
        const std::uint32_t n = FaultAmount(kind, "stray-bytes", 3);
        change = [n](SimulatedLoggerState& state, std::int64_t) { state.Faults.StrayBytes = n; };
    } else if (Names(kind, "short-reply")) {
        const std::uint32_t n = FaultAmount(kind, "short-reply", 1);
        change = [n](SimulatedLoggerState& state, std::int64_t) { state.Faults.ShortReply = n; };
    } else if (Names(kind, "long-reply")) {
        const std::uint32_t n = FaultAmount(kind, "long-reply", 1);
        change = [n](SimulatedLoggerState& state, std::int64_t) { state.Faults.LongReply = n; };
    } else if (Names(kind, "oversized-settings")) {
        const std::uint32_t n = FaultAmount(kind, "oversized-settings", 44);
        change = [n](SimulatedLoggerState& state, std::int64_t) { state.Faults.OversizedSettings = n; };
    } else if (kind.starts_with("chaos:")) {
        const auto seed = static_cast<std::uint32_t>(ParseNumber(kind.substr(6), "chaos", 0, 0xFFFFFFFF));
        change = [seed](SimulatedLoggerState& state, std::int64_t) { state.Faults.ChaosSeed = seed; };
    } else if (kind == "battery-low") {
        change = setFlag(status_flag::BatteryLow);
    } else if (kind == "battery-critical") {
        change = setFlag(status_flag::BatteryCritical);
    } else if (kind == "sensor-error") {
        change = setFlag(status_flag::SensorError);
    } else {
        // Thrown before Modify, so the file is never opened for an unknown kind.
        throw CUsageError("unknown fault \"" + kind +
                          "\" (none, no-device, timeout-read:N, stray-bytes[:N], short-reply[:N], long-reply[:N], "
                          "oversized-settings[:N], chaos:SEED, battery-low, battery-critical, sensor-error)");
    }
    return Modify(path, context, change);
}

} // namespace

// Takes the action word first, and each action then reads its own arguments from args. An unknown
// action is a usage error.
int RunSim(CCommandArguments& args, ToolContext& context)
{
    const std::string action =
        args.Positional("sim action (new, show, advance, press, fault, input, plug or unplug)");
    if (action == "new")
        return SimNew(args, context);
    if (action == "show")
        return SimShow(args, context);
    if (action == "advance")
        return SimAdvance(args, context);
    if (action == "press")
        return SimPress(args, context);
    if (action == "fault")
        return SimFault(args, context);
    if (action == "input")
        return SimInput(args, context);
    if (action == "plug" || action == "unplug")
        return SimPlug(args, context, action == "plug");
    throw CUsageError("unknown sim action \"" + action +
                      "\" (new, show, advance, press, fault, input, plug or unplug)");
}
