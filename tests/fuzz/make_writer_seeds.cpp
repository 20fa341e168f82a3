// Writes the writer harness's seeds: for every logger type, blocks as the
// factory and the set-up leave them (alarms, units, user scales, overwrite and
// push-button modes, an invalid start), each followed by a memory of readings.
// Random blocks reach few of the paths that depend on the type; these do.
//
// Usage: make_writer_seeds FOLDER

#include "logger/logger_settings.h"
#include "logger/logger_types.h"
#include "simulator/sim_factory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void SetStart(LoggerSettings& s, int year, int month, int day, int hour, int minute, int second)
{
    s.SetStartYear(static_cast<std::uint8_t>(year % 100));
    s.SetStartMonth(static_cast<std::uint8_t>(month));
    s.SetStartDay(static_cast<std::uint8_t>(day));
    s.SetStartHour(static_cast<std::uint8_t>(hour));
    s.SetStartMinute(static_cast<std::uint8_t>(minute));
    s.SetStartSecond(static_cast<std::uint8_t>(second));
}

// Readings that swing across the type's range.
std::vector<std::uint8_t> Memory(const LoggerSettings& s)
{
    const std::size_t entries = s.StoredEntries();
    const bool twoByte = IsTwoByteType(s.TypeCode());
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < entries; ++i) {
        const unsigned value = twoByte ? (i * 7919u) % 65536u : (100u + i * 13u) % 256u;
        if (twoByte)
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    return bytes;
}

void Save(const std::filesystem::path& folder, const std::string& name, const LoggerSettings& s)
{
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.Bytes().data()), LoggerSettings::Size);
    const std::vector<std::uint8_t> memory = Memory(s);
    out.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_writer_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const CalendarTime today{2009, 6, 20, 12, 0, 0};
    for (const int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 130}) {
        const std::string name = "type" + std::to_string(type);
        LoggerSettings s = FactorySettings(type, 1000u + static_cast<std::uint32_t>(type), today);
        s.SetReadingCount(20);
        s.SetSampleInterval(600);
        s.SetHighAlarmEnabled(true);
        s.SetLowAlarmEnabled(true);
        SetStart(s, 2009, 6, 15, 23, 55, 0);
        Save(folder, name + "-factory", s);

        LoggerSettings other = s;
        if (IsScaledType(type)) {
            other.SetUnitOptions(0x31);
            other.SetUnitsText("kPa");
            other.SetInputPoint1Text("0");
            other.SetOutputPoint1Text("100");
            other.SetInputPoint2Text("1.5");
            other.SetOutputPoint2Text("-20");
        } else if (IsThermocoupleType(type)) {
            other.SetUnitOptions(0x21);
        } else {
            other.SetUnitOptions(1);
        }
        if (IsCoType(type))
            other.SetCalDate(1, 3, 109, 12);
        if (IsHumidityType(type)) {
            other.SetRhHighAlarmEnabled(true);
            other.SetRhLowAlarmEnabled(true);
        }
        Save(folder, name + "-units", other);

        if (type == 12 || type == 13) {
            LoggerSettings wrapped = s;
            wrapped.SetOverwriteWhenFull(true);
            wrapped.SetMemorySlots(8);
            wrapped.SetWrapCount(1);
            wrapped.SetReadingCount(3);
            wrapped.SetPushButtonStart(true);
            wrapped.SetStartDelay(90);
            Save(folder, name + "-wrapped", wrapped);
        }
        if (type == 1 || type == 10) {
            LoggerSettings invalid = s;
            invalid.SetStartDay(0);
            invalid.SetStartHour(255);
            Save(folder, name + "-invalid-start", invalid);
        }
    }
    return 0;
}
