#include "bench_files.h"

#include "download_file/column_titles.h"
#include "download_file/download_writer.h"
#include "logger/calendar.h"
#include "logger/logger.h"
#include "logger/logger_settings.h"
#include "logger/number_format.h"
#include "logger/reading_buffer.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>

using namespace download_file;

namespace {

// A small deterministic noise source, the same on every machine.
class CNoise {
public:
    double Next() // -1 to 1
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

bool Suspended(int index)
{
    // A four-hour outage, a lone suspended reading, and a reading alone between two.
    return (index >= 30000 && index < 30240) || index == 45000 || index == 50000 || index == 50002;
}

} // namespace

bool WriteTemperatureBenchFile(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "Bench Fridge" << kSeparator << kTime << kSeparator << kCelsius << kSeparator << kHighAlarm << kSeparator
        << kLowAlarm << kSeparator << kSerialNumber << kLineEnd;
    CalendarTime stamp{2009, 3, 20, 0, 0, 0};
    CNoise noise;
    const double minutesPerDay = 1440;
    for (int i = 0; i < kTemperatureBenchReadings; ++i) {
        const double t = 4.0 + 2.5 * std::sin(2 * std::numbers::pi * i / minutesPerDay) +
                         0.8 * std::sin(2 * std::numbers::pi * i / 97.0) + 0.3 * noise.Next();
        out << (i + 1) << kSeparator << FormatTimeStamp(stamp) << kSeparator
            << (Suspended(i) ? std::string(kSuspend) : FormatFixed(t, 1)) << kSeparator << "8.0" << kSeparator << "1.0";
        if (i == 0)
            out << kSeparator << "000012345";
        out << kLineEnd;
        stamp = AddSeconds(stamp, 60);
    }
    return static_cast<bool>(out.flush());
}

bool WriteHumidityBenchFile(const std::filesystem::path& path)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(3);
    s.SetLoggerName("Bench Store");
    s.SetUnitOptions(0);
    s.SetStatusFlags(status_flag::HighAlarmEnabled | status_flag::LowAlarmEnabled | status_flag::RhHighAlarmEnabled |
                     status_flag::RhLowAlarmEnabled);
    s.SetSampleInterval(300);
    s.SetReadingCount(static_cast<std::int16_t>(kHumidityBenchReadings));
    s.SetSerialNumber(4242);
    s.SetStartYear(109);
    s.SetStartMonth(6);
    s.SetStartDay(25);
    s.SetStartHour(10);
    s.SetCalGain(0.5f);     // raw / 2 - 40 degrees
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(140); // 30.0: readings above it are written as suspended
    s.SetLowAlarmRaw(100);  // 10.0
    s.SetRhHighAlarmRaw(160);
    s.SetRhLowAlarmRaw(40);

    ReadingBuffer buffer;
    CNoise noise;
    const double readingsPerDay = 288;
    for (int i = 0; i < kHumidityBenchReadings; ++i) {
        const double day = 2 * std::numbers::pi * i / readingsPerDay;
        double temperature = 21 + 4 * std::sin(day) + 0.5 * noise.Next();
        double rh = 55 - 15 * std::sin(day) + 2 * noise.Next();
        if (i >= 8000 && i < 8012)
            temperature = 35; // over the high alarm: suspended
        if (i == 12000)
            rh = 0; // no dew point: "Error"
        buffer[2 * static_cast<std::size_t>(i)] = static_cast<float>(std::round((temperature + 40) * 2));
        buffer[2 * static_cast<std::size_t>(i) + 1] = static_cast<float>(std::round(rh * 2));
    }
    std::ofstream out(path, std::ios::binary);
    return WriteDownloadFile(out, logger, buffer).Ok && static_cast<bool>(out.flush());
}
