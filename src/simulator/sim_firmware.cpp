#include "simulator/sim_firmware.h"

#include "logger/byte_layout.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_signals.h"
#include "usb/usb_link.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace byte_layout;

namespace {

constexpr std::uint8_t kReplyMarker = 0x00;
constexpr std::uint8_t kFillerByte = 0x5A;
constexpr std::size_t kMaxReplyData = 0xFFFF; // the reply header counts in 16 bits
// The logger keeps its own bits (undownloaded data, battery, sensor) whatever the program writes.
constexpr std::uint16_t kHostStatusBits = 0x01FF;

struct ByteRange {
    std::size_t Begin;
    std::size_t End;
};
// Fields only the logger itself or the factory record change.
constexpr std::array<ByteRange, 8> kLoggerOwned{{
    {0, 1},     // type code
    {30, 32},   // reading count
    {44, 46},   // live raw reading
    {48, 56},   // firmware version, serial number
    {58, 59},   // wrap count
    {60, 62},   // memory size
    {108, 112}, // input range factor
    {128, 232}, // factory texts, battery threshold, sensor dates, thermocouple calibration
}};

bool Overwrites(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    return (type == 12 || type == 13) && s.HasMode(mode_flag::OverwriteWhenFull);
}

std::int64_t Slots(const LoggerSettings& s) { return std::max<std::int64_t>(2, s.MemorySlots()); }
std::int64_t Interval(const LoggerSettings& s) { return std::max<std::int64_t>(1, s.SampleInterval()); }

void SetStatusBit(LoggerSettings& s, std::uint16_t mask, bool on)
{
    s.SetStatusFlags(static_cast<std::uint16_t>(on ? s.StatusFlags() | mask : s.StatusFlags() & ~mask));
}

void SetCounters(SimulatedLoggerState& state)
{
    if (state.Memory)
        return;
    LoggerSettings& s = state.Settings;
    const std::int64_t n = state.SamplesTaken;
    const std::int64_t perPass = Slots(s) - 1;
    if (Overwrites(s) && n >= perPass) {
        s.SetWrapCount(static_cast<std::uint8_t>(std::min<std::int64_t>(255, n / perPass)));
        s.SetReadingCount(static_cast<std::int16_t>(n % perPass));
    } else {
        s.SetWrapCount(0);
        s.SetReadingCount(static_cast<std::int16_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int16_t>::max())));
    }
}

void ResetLog(SimulatedLoggerState& state)
{
    state.SamplesTaken = 0;
    state.Memory.reset();
    state.WaitingForButton = false;
    SetStatusBit(state.Settings, status_flag::UndownloadedData, false);
}

void BeginLog(SimulatedLoggerState& state, std::int64_t now)
{
    LoggerSettings& s = state.Settings;
    ResetLog(state);
    state.ConfiguredAt = now;
    if (s.TypeCode() == 12 && s.HasMode(mode_flag::PushButtonStart)) {
        state.WaitingForButton = true;
        state.BeginsAt = now;
    } else {
        state.BeginsAt = now + s.StartDelay();
    }
}

// The header announces the data; the data goes out in whole blocks of
// blockSize (padded at the end); then the faults cut it short or add to it.
std::vector<std::uint8_t> Reply(std::vector<std::uint8_t> data, std::size_t blockSize, const SimulatedFaults& faults)
{
    const std::size_t announced = std::min(data.size(), kMaxReplyData);
    data.resize((announced + blockSize - 1) / blockSize * blockSize);
    std::vector<std::uint8_t> reply(kReplyHeaderSize + data.size());
    reply[0] = kReplyMarker;
    reply[1] = static_cast<std::uint8_t>(announced & 0xFF);
    reply[2] = static_cast<std::uint8_t>(announced >> 8);
    std::copy(data.begin(), data.end(), reply.begin() + kReplyHeaderSize);
    reply.resize(reply.size() - std::min(std::size_t{faults.ShortReply}, data.size()));
    reply.insert(reply.end(), faults.LongReply, kFillerByte);
    return reply;
}

void ApplyFactoryRecord(LoggerSettings& s, std::span<const std::uint8_t> record)
{
    const auto has = [&record](std::size_t end) { return record.size() >= end; };
    s.SetTypeCode(record[0]);
    const int type = s.TypeCode();
    if (has(6))
        s.SetBatteryLowThreshold(ReadU16Be(record, 4));
    // One-byte loggers keep the factory's gain and offset in a form of their
    // own; their settings block carries the display calibration instead.
    if (IsTwoByteType(type) && has(16)) {
        s.SetCalGain(ReadF32Be(record, 8));
        s.SetCalOffset(ReadF32Be(record, 12));
    }
    if (has(20))
        s.SetInputRangeFactor(ReadF32Le(record, 16));
    if (IsThermocoupleType(type) && has(32)) {
        s.SetTcCalGain(ReadF32Be(record, 24));
        s.SetTcCalOffset(ReadF32Be(record, 28));
    }
    if (has(56))
        s.SetSerialNumber(ReadU32Le(record, 52));
    const auto copy = [&](std::size_t begin, std::size_t end) {
        std::copy(record.begin() + static_cast<std::ptrdiff_t>(begin), record.begin() + static_cast<std::ptrdiff_t>(end),
                  s.Bytes().begin() + static_cast<std::ptrdiff_t>(begin));
    };
    if (has(214))
        copy(128, 214); // the factory texts; the battery threshold came above
    if (IsCoType(type) && has(224))
        copy(216, 224);
}

void MergeConfiguration(LoggerSettings& s, std::span<const std::uint8_t> block)
{
    const std::uint16_t loggerBits = s.StatusFlags() & static_cast<std::uint16_t>(~kHostStatusBits);
    const LoggerSettings before = s;
    std::copy(block.begin(), block.end(), s.Bytes().begin());
    for (const ByteRange& r : kLoggerOwned)
        for (std::size_t i = r.Begin; i < r.End; ++i)
            s.Bytes()[i] = before.Bytes()[i];
    if (block.size() >= 34)
        s.SetStatusFlags(static_cast<std::uint16_t>((s.StatusFlags() & kHostStatusBits) | loggerBits));
    else
        s.SetStatusFlags(before.StatusFlags());
}

void WriteReading(std::vector<std::uint8_t>& memory, std::size_t at, const LoggerSettings& s, std::int64_t t)
{
    const bool twoByte = IsTwoByteType(s.TypeCode());
    const auto put = [&](std::uint16_t raw) {
        if (twoByte) {
            WriteU16Be(memory, at, raw);
            at += 2;
        } else {
            memory[at++] = static_cast<std::uint8_t>(raw);
        }
    };
    put(SampleRaw(s, t, SignalChannel::Main));
    if (IsHumidityType(s.TypeCode()))
        put(SampleRaw(s, t, SignalChannel::Humidity));
}

} // namespace

void CatchUp(SimulatedLoggerState& state, std::int64_t now)
{
    LoggerSettings& s = state.Settings;
    if (s.IsLogging() && !state.WaitingForButton && !state.Memory && now >= state.BeginsAt) {
        // A delayed start is over once the log has begun; the humidity models
        // keep the delay, which they only report while no reading is stored.
        if (s.TypeCode() != 12 && s.TypeCode() != 13)
            s.SetStartDelay(0);
        const std::int64_t due = (now - state.BeginsAt) / Interval(s) + 1;
        if (due > state.SamplesTaken) {
            state.SamplesTaken = due;
            SetStatusBit(s, status_flag::UndownloadedData, true);
        }
        const std::int64_t full = Slots(s) - 1;
        if (!Overwrites(s) && state.SamplesTaken >= full) {
            state.SamplesTaken = full;
            s.SetLogging(false);
        }
    }
    SetCounters(state);
}

std::vector<std::uint8_t> ReadingMemory(const SimulatedLoggerState& state)
{
    if (state.Memory)
        return std::vector<std::uint8_t>(state.Memory->begin(),
                                         state.Memory->begin() +
                                             static_cast<std::ptrdiff_t>(std::min(state.Memory->size(), kMaxReplyData)));
    const LoggerSettings& s = state.Settings;
    const int type = s.TypeCode();
    const std::int64_t slotBytes = static_cast<std::int64_t>(ReadingWidth(type) * EntriesPerReading(type));
    const std::int64_t n = state.SamplesTaken;
    const std::int64_t m = Slots(s);
    const bool wrapped = Overwrites(s) && n >= m - 1;
    const std::int64_t slots = std::min<std::int64_t>(wrapped ? m : n, static_cast<std::int64_t>(kMaxReplyData) / slotBytes);
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(slots * slotBytes), 0);
    // Once wrapped, reading i sits in slot (i + passes) mod size: the oldest
    // reading kept follows the slot of the reading count.
    const std::int64_t passes = wrapped ? n / (m - 1) : 0;
    // Before a wrap, reading i sits in slot i: readings past the memory sent have no slot to fill.
    const std::int64_t last = wrapped ? n : std::min(n, slots);
    for (std::int64_t i = wrapped ? std::max<std::int64_t>(0, n - m) : 0; i < last; ++i) {
        const std::int64_t slot = wrapped ? (i + passes) % m : i;
        if (slot < slots)
            WriteReading(memory, static_cast<std::size_t>(slot * slotBytes), s, state.BeginsAt + i * Interval(s));
    }
    return memory;
}

std::vector<std::uint8_t> SettingsReply(SimulatedLoggerState& state, std::int64_t now)
{
    CatchUp(state, now);
    const auto bytes = state.Settings.Bytes();
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    data.insert(data.end(), state.Faults.OversizedSettings, kFillerByte);
    return Reply(std::move(data), 1, state.Faults);
}

std::vector<std::uint8_t> ReadingsReply(SimulatedLoggerState& state, std::int64_t now)
{
    CatchUp(state, now);
    std::vector<std::uint8_t> reply =
        Reply(ReadingMemory(state), ReadingBlockSize(state.Settings.TypeCode()), state.Faults);
    SetStatusBit(state.Settings, status_flag::UndownloadedData, false);
    return reply;
}

std::vector<std::uint8_t> AcceptSettings(SimulatedLoggerState& state, std::span<const std::uint8_t> block,
                                         std::int64_t now)
{
    CatchUp(state, now);
    LoggerSettings& s = state.Settings;
    const std::uint8_t action = block.size() > 1 ? block[1] : sim_action::StoreConfiguration;
    if (block.empty()) {
        // Nothing to take over.
    } else if (action == sim_action::FactoryRecord) {
        ApplyFactoryRecord(s, block);
    } else {
        const bool wasLogging = s.IsLogging();
        MergeConfiguration(s, block);
        if (action != sim_action::StoreConfiguration)
            s.SetLogging(wasLogging); // only a stored configuration starts or stops a log
        else if (s.IsLogging() && !wasLogging)
            BeginLog(state, now);
        else if (!s.IsLogging())
            state.WaitingForButton = false;

        switch (action) {
        case sim_action::FreshSample:
        case sim_action::FreshSampleAveraged:
            s.SetLiveRawReading(state.ReferenceInput ? ReferenceRaw(s.TypeCode(), *state.ReferenceInput,
                                                                    action == sim_action::FreshSampleAveraged)
                                                     : SampleRaw(s, now, SignalChannel::Main));
            break;
        case sim_action::MeasureBattery:
            s.SetLiveRawReading(BatteryMeasurement(s, now));
            break;
        case sim_action::ClearReadings:
            ResetLog(state);
            s.SetLogging(false);
            SetStatusBit(s, status_flag::SensorError, false);
            break;
        default:
            break;
        }
    }
    s.SetActionCode(0);
    CatchUp(state, now);
    std::vector<std::uint8_t> ack(state.Faults.StrayBytes, kFillerByte);
    ack.push_back(0xFF);
    return ack;
}

bool PressButton(SimulatedLoggerState& state, std::int64_t now)
{
    CatchUp(state, now);
    LoggerSettings& s = state.Settings;
    if (s.TypeCode() != 12 || !s.IsLogging() || !state.WaitingForButton)
        return false;
    state.WaitingForButton = false;
    state.BeginsAt = now;
    s.SetStartDelay(static_cast<std::uint32_t>(std::clamp<std::int64_t>(now - state.ConfiguredAt, 0, 0xFFFFFFFF)));
    CatchUp(state, now);
    return true;
}

void AdoptLogFromSettings(SimulatedLoggerState& state, std::int64_t now)
{
    const LoggerSettings& s = state.Settings;
    CLogger logger;
    logger.Settings = s;
    const CalendarTime start = logger.StartTime();
    const std::int64_t startSeconds = IsValidDate(start.Year, start.Month, start.Day) ? ToWallSeconds(start) : now;
    const std::int64_t count = std::max<std::int64_t>(0, s.ReadingCount());
    state.SamplesTaken = Overwrites(s) && s.WrapCount() >= 1 ? s.WrapCount() * (Slots(s) - 1) + count : count;
    state.ConfiguredAt = startSeconds;
    state.BeginsAt = startSeconds;
    state.WaitingForButton = false;
    if (s.TypeCode() == 12 && s.HasMode(mode_flag::PushButtonStart)) {
        if (s.IsLogging() && state.SamplesTaken == 0)
            state.WaitingForButton = true;
        else
            state.BeginsAt = startSeconds + s.StartDelay();
    }
}

void StartLogSince(SimulatedLoggerState& state, std::int64_t now, std::int64_t secondsAgo)
{
    LoggerSettings& s = state.Settings;
    const std::int64_t begin = now - secondsAgo;
    const CalendarTime t = FromWallSeconds(begin);
    s.SetStartYear(static_cast<std::uint8_t>(t.Year % 100));
    s.SetStartMonth(static_cast<std::uint8_t>(t.Month));
    s.SetStartDay(static_cast<std::uint8_t>(t.Day));
    s.SetStartHour(static_cast<std::uint8_t>(t.Hour));
    s.SetStartMinute(static_cast<std::uint8_t>(t.Minute));
    s.SetStartSecond(static_cast<std::uint8_t>(t.Second));
    s.SetStartDelay(0);
    s.SetPushButtonStart(false);
    s.SetLogging(true);
    ResetLog(state);
    state.ConfiguredAt = begin;
    state.BeginsAt = begin;
    CatchUp(state, now);
}
