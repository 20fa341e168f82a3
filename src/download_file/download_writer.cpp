#include "download_file/download_writer.h"

#include "download_file/column_titles.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/reading_buffer.h"

#include <algorithm>
#include <cstdint>

using namespace download_file;

namespace {

// The file has no quoting: a comma or a line break inside a stored text (put
// there by other software) would shift every column, and a title field that is
// empty or blank would be skipped by the reader, which strips the header line.
// Keep the columns whole.
std::string FieldText(std::string text, std::string_view fallback)
{
    for (char& c : text) {
        if (c == kSeparator)
            c = ';';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text.find_first_not_of(" \t\v\f") == std::string::npos ? std::string(fallback) : text;
}

std::string MeasurementTitle(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    const std::string units = FieldText(s.GetUnitsText(), "");
    if (type == 4 || type == 6 || type == 130)
        return PressureModeText(s.UnitOptions()) + "(" + units + ")";
    if (type == 5 || type == 7)
        return std::string(kCurrentPrefix) + units + ")";
    if (IsCoType(type))
        return std::string(kCarbonMonoxide);
    const bool fahrenheit = IsThermocoupleType(type) ? (s.UnitOptions() & 0x01) != 0 : s.UnitOptions() == 1;
    return std::string(fahrenheit ? kFahrenheit : kCelsius);
}

std::string HeaderLine(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    std::string line = IsScaledType(type) ? PressureModeText(s.UnitOptions())
                                          : FieldText(s.GetLoggerName(), ModelName(type));
    auto add = [&line](std::string_view field) {
        line += kSeparator;
        line += field;
    };
    add(kTime);
    add(MeasurementTitle(s));
    if (s.HasStatus(status_flag::HighAlarmEnabled))
        add(kHighAlarm);
    if (s.HasStatus(status_flag::LowAlarmEnabled))
        add(IsCoType(type) ? kWarningLevel : kLowAlarm);
    if (IsHumidityType(type)) {
        add(kHumidity);
        if (s.HasStatus(status_flag::RhHighAlarmEnabled))
            add(kHighAlarmRh);
        if (s.HasStatus(status_flag::RhLowAlarmEnabled))
            add(kLowAlarmRh);
        add(s.UnitOptions() == 1 ? kDewPointF : kDewPointC);
    }
    add(kSerialNumber);
    if (IsCoType(type)) {
        add(kSensorLifeExpiry);
        if (s.CalPeriodMonths() != 0)
            add(kCalibrationExpiry);
        add(kOverrangeExposure);
    }
    return line;
}

std::string ExpiryField(int day, int month, int year, int months)
{
    const ExpiryDay e = ComputeExpiryDay(day, month, year, months);
    return FormatNumericDate(e.Year, e.Month, e.Day);
}

std::string FirstLineSuffix(const LoggerSettings& s)
{
    std::string suffix = ",";
    suffix += FormatZeroPadded(s.SerialNumber(), 9);
    if (IsCoType(s.TypeCode())) {
        suffix += ',';
        suffix += ExpiryField(s.SensorLifeDay(), s.SensorLifeMonth(), s.SensorLifeYear(), s.SensorLifeMonths());
        if (s.CalPeriodMonths() != 0) {
            suffix += ',';
            suffix += ExpiryField(s.CalDateDay(), s.CalDateMonth(), s.CalDateYear(), s.CalPeriodMonths());
        }
        suffix += ',';
        suffix += s.HasStatus(status_flag::SensorError) ? kYes : kNo;
    }
    return suffix;
}

struct Walk {
    std::int64_t Lines = 0;
    std::int64_t First = 0;
    std::int64_t WrapAt = 0; // 0: no wrap-around
};

Walk PlanWalk(const LoggerSettings& s)
{
    if (s.HasWrappedOverwrite()) {
        Walk walk{static_cast<std::int64_t>(s.MemorySlots()) - 1, 2 * static_cast<std::int64_t>(s.ReadingCount()) + 2,
                  2 * static_cast<std::int64_t>(s.MemorySlots())};
        // A log stopped at the last position of its memory has its oldest
        // reading at the memory's start, where the walk wraps to anyway.
        if (walk.First == walk.WrapAt)
            walk.First = 0;
        return walk;
    }
    return Walk{s.ReadingCount() > 0 ? s.ReadingCount() : 0, 0, 0};
}

bool IsValidMoment(const CalendarTime& t)
{
    return IsValidDate(t.Year, t.Month, t.Day) && t.Hour >= 0 && t.Hour < 24 && t.Minute >= 0 && t.Minute < 60 &&
           t.Second >= 0 && t.Second < 60;
}

constexpr int kLastYearOfTheStamps = 2069;

} // namespace

bool HasValidStartTime(const CLogger& logger)
{
    const CalendarTime first = logger.FirstReadingTime();
    return logger.Settings.StartYear() < 100 && IsValidMoment(logger.StartTime()) && IsValidMoment(first) &&
           first.Year <= kLastYearOfTheStamps;
}

std::string PressureModeText(int unitOptions)
{
    const bool bit4 = (unitOptions & 0x10) != 0;
    const bool bit5 = (unitOptions & 0x20) != 0;
    if (bit4)
        return std::string(bit5 ? kPressureWc250 : kPressureWc1);
    return std::string(bit5 ? kPressurePa62 : kPressurePa300);
}

DownloadWriteResult WriteDownloadFile(std::ostream& out, const CLogger& logger, const ReadingBuffer& buffer)
{
    const LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    const bool humidity = IsHumidityType(type);
    const bool rawThermocouple = IsThermocoupleType(type) && (s.UnitOptions() & 0x02) != 0;
    DownloadWriteResult result;

    // Alarm levels stored as texts come from the logger like its name: an empty
    // one gives way to the level the logger works with.
    const auto level = [&logger](double value) { return FormatFixed(value, logger.DisplayDecimals); };
    std::string alarms;
    if (s.HasStatus(status_flag::HighAlarmEnabled))
        alarms += "," + FieldText(logger.FormatHighAlarm(), level(logger.GetHighAlarmValue()));
    if (s.HasStatus(status_flag::LowAlarmEnabled))
        alarms += "," + FieldText(logger.FormatLowAlarm(), level(logger.GetLowAlarmValue()));
    std::string rhAlarms;
    if (s.HasStatus(status_flag::RhHighAlarmEnabled))
        rhAlarms += "," + FormatFixed(s.GetRhHighAlarm(), 1);
    if (s.HasStatus(status_flag::RhLowAlarmEnabled))
        rhAlarms += "," + FormatFixed(s.GetRhLowAlarm(), 1);
    // Carbon monoxide and pressure or current loggers keep their high alarm level
    // parked at the end of what they measure, where the user never sets it: a
    // reading beyond it is no reading, and is written as suspended. On every
    // other logger the level is the user's alarm, and a reading above it is the
    // very reading the file must keep.
    const bool overRangeLevel = IsCoType(type) || IsScaledType(type);
    const double highAlarm = logger.GetHighAlarmValue();

    out << HeaderLine(s) << kLineEnd;

    const Walk walk = PlanWalk(s);
    const auto bufferSize = static_cast<std::int64_t>(buffer.size());
    std::int64_t index = walk.First;
    // A wrapped log's readings lie in its memory; an entry past it is not a reading.
    const std::int64_t entriesEnd = walk.WrapAt > 0 ? std::min(walk.WrapAt, bufferSize) : bufferSize;
    auto takeEntry = [&](float& entry) {
        if (index < 0 || index >= entriesEnd)
            return false;
        entry = buffer[static_cast<std::size_t>(index++)];
        return true;
    };

    CalendarTime stamp = logger.FirstReadingTime();
    if (!HasValidStartTime(logger)) {
        stamp = kSubstituteStart;
        result.Warning = "The logger's clock held no valid start time, so its readings are time-stamped from " +
                         FormatTimeStamp(kSubstituteStart) + " instead, one sample interval apart.";
    }
    std::string line;
    for (std::int64_t k = 1; k <= walk.Lines; ++k) {
        float entry = 0;
        if (!takeEntry(entry)) {
            result.Error = "Invalid argument: reading " + std::to_string(k) + " refers to entry " +
                           std::to_string(index) + ", outside the " + std::to_string(entriesEnd) +
                           " entries of the downloaded readings.";
            out.flush();
            return result;
        }
        line = std::to_string(k);
        line += kSeparator;
        line += FormatTimeStamp(stamp);
        stamp = AddSeconds(stamp, s.SampleInterval());
        line += kSeparator;
        if (rawThermocouple)
            line += FormatFixed(entry, 0);
        else if (overRangeLevel && logger.RawToValue(entry) > highAlarm)
            line += kSuspend;
        else
            line += logger.FormatReading(entry);
        line += alarms;

        if (humidity) {
            float rhEntry = 0;
            if (!takeEntry(rhEntry)) {
                result.Error = "Invalid argument: the humidity of reading " + std::to_string(k) +
                               " lies outside the reading buffer.";
                out.flush();
                return result;
            }
            const double rh = CLogger::RhFromRaw(rhEntry);
            line += kSeparator;
            line += FormatFixed(rh, 1);
            line += rhAlarms;
            line += kSeparator;
            if (rh == 0)
                line += kError;
            else
                line += FormatFixed(logger.DewPoint(logger.RawToValue(entry), rh), 1);
        }
        if (k == 1)
            line += FirstLineSuffix(s);
        line += kLineEnd;
        out << line;
        if (walk.WrapAt > 0 && index >= walk.WrapAt)
            index = 0;
        if (!out)
            break;
        ++result.LinesWritten;
    }
    out.flush();
    if (!out) {
        result.Error = "The download file could not be written.";
        return result;
    }
    result.Ok = true;
    return result;
}
