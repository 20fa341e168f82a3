#include "download_file/series_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

void CChartDataSet::Reserve(std::size_t points)
{
    x_->reserve(points);
    y_.reserve(points);
}

void CChartDataSet::SetPoint(std::size_t index, double x, double y)
{
    if (index >= y_.size())
        y_.resize(index + 1, kGapValue);
    y_[index] = y;
    // Compared bit for bit, so that even a NaN time is found equal to itself.
    if (index < x_->size() && std::bit_cast<std::uint64_t>((*x_)[index]) == std::bit_cast<std::uint64_t>(x))
        return; // the shared time is this point's time already
    // Another set's time at this point stays theirs.
    if (index < x_->size() && x_.use_count() > 1)
        x_ = std::make_shared<std::vector<double>>(*x_);
    if (index >= x_->size())
        x_->resize(index + 1, 0.0);
    (*x_)[index] = x;
}

void CChartDataSet::SetLastPoint(long index)
{
    const long stored = static_cast<long>(std::min<std::size_t>(y_.size(), std::numeric_limits<long>::max()));
    last_ = std::clamp(index, -1L, stored - 1);
}

void CChartDataSet::Clear()
{
    x_ = std::make_shared<std::vector<double>>();
    y_.clear();
    last_ = -1;
    shown_ = false;
}

CChartData::CChartData(std::size_t setCount) : sets_(setCount) { ShareX(); }

void CChartData::Clear()
{
    for (CChartDataSet& set : sets_)
        set.Clear();
    ShareX();
}

void CChartData::ShareX()
{
    const auto shared = std::make_shared<std::vector<double>>();
    for (CChartDataSet& set : sets_)
        set.x_ = shared;
}

CSeriesData::CSeriesData(SeriesKind kind)
    : Data(kind == SeriesKind::Primary ? PrimarySetCount : SecondarySetCount), kind_(kind)
{
}

void CSeriesData::Reset()
{
    Data.Clear();
    Name.clear();
    Units.clear();
    HighLabel.clear();
    LowLabel.clear();
    ExtraLabel.clear();
    Present = HighPresent = LowPresent = ExtraPresent = false;
    DecimalPlaces = 0;
    Suspended.clear();
}

namespace {

// Days between 1 January 1970 and a proleptic Gregorian date (negative before it).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<std::int64_t>(year - era * 400);
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::int64_t WallClockSeconds(const CalendarTime& t)
{
    return DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
}

CalendarTime WallClockTime(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // The inverse of DaysFromCivil.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    CalendarTime t;
    t.Year = static_cast<int>(year); // callers keep seconds within a few million years
    t.Month = month;
    t.Day = day;
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest % 3600 / 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

CDownloadData::CDownloadData() { Reset(); }

void CDownloadData::Reset()
{
    Primary.Reset();
    Secondary.Reset();
    ReadingCount = 0;
    Interval = 10;
    SingleReading = false;
    StartTime = CalendarTime{2000, 1, 1, 0, 0, 0};
    Title.clear();
}

CalendarTime CDownloadData::TimeAt(double x) const
{
    // Far outside any file's span the count would overflow; such X values only
    // come from a chart zoomed or scrolled far past the data.
    constexpr double kLimit = 1e15;
    const double seconds = std::isfinite(x) ? std::clamp(std::floor(x), -kLimit, kLimit) : 0.0;
    return WallClockTime(StartSeconds() + static_cast<std::int64_t>(seconds));
}

double CDownloadData::LastX() const
{
    if (ReadingCount < 1)
        return 0.0;
    // The last point's own X: a file's points lie one interval apart, a
    // logger's history's do not.
    const CChartDataSet& readings = Primary.Data.Set(CSeriesData::ReadingsSet);
    const auto last = static_cast<std::size_t>(ReadingCount - 1);
    if (Primary.Present && readings.StoredPoints() > last)
        return readings.X(last);
    return static_cast<double>(ReadingCount - 1) * Interval;
}
