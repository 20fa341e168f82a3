/*
 * Picks a tick step for a time axis and builds its labelled ticks. TimeAxisTicks takes the finest
 * step in kSteps whose length in pixels can hold a label of that step's format. TickTimes lists
 * the wall-clock seconds on that step's boundaries. Each end of the axis that falls on a whole
 * second becomes a mark of its own, and ordinary ticks that crowd an end lose their labels. X
 * values are offsets from timeBase, and adding timeBase gives wall-clock seconds.
 */
#include "chart/time_axis.h"

#include "chart/english_time.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

enum class Unit { Second, Minute, Hour, Day, Month, Year };

struct Step {
    Unit Kind;
    int Count;
};

// The steps run from finest to coarsest; the selection loop takes the first that fits.
constexpr std::array kSteps{
    Step{Unit::Second, 1}, Step{Unit::Second, 2},  Step{Unit::Second, 5},  Step{Unit::Second, 10},
    Step{Unit::Second, 15}, Step{Unit::Second, 30}, Step{Unit::Minute, 1},  Step{Unit::Minute, 2},
    Step{Unit::Minute, 5},  Step{Unit::Minute, 10}, Step{Unit::Minute, 15}, Step{Unit::Minute, 30},
    Step{Unit::Hour, 1},    Step{Unit::Hour, 2},    Step{Unit::Hour, 3},    Step{Unit::Hour, 6},
    Step{Unit::Hour, 12},   Step{Unit::Day, 1},     Step{Unit::Day, 2},     Step{Unit::Day, 7},
    Step{Unit::Day, 14},    Step{Unit::Month, 1},   Step{Unit::Month, 2},   Step{Unit::Month, 3},
    Step{Unit::Month, 6},   Step{Unit::Year, 1},    Step{Unit::Year, 2},    Step{Unit::Year, 5},
    Step{Unit::Year, 10},   Step{Unit::Year, 20},   Step{Unit::Year, 50},   Step{Unit::Year, 100},
    Step{Unit::Year, 1000},
};

// Day ticks treat every day as 86400 wall-clock seconds.
constexpr std::int64_t kDay = 86400;
// Beyond some 30 000 years the calendar fields would overflow; no file spans that.
constexpr double kRangeLimit = 1e12;
// Enough for any axis a screen or a page can hold.
constexpr std::size_t kMaxTicks = 4000;

// Months and years use average lengths of 30.44 and 365.25 days. These only estimate pixel
// spacing; TickTimes places the real ticks on calendar boundaries.
double NominalSeconds(const Step& s)
{
    switch (s.Kind) {
    case Unit::Second:
        return s.Count;
    case Unit::Minute:
        return s.Count * 60.0;
    case Unit::Hour:
        return s.Count * 3600.0;
    case Unit::Day:
        return s.Count * 86400.0;
    case Unit::Month:
        return s.Count * 30.44 * 86400.0;
    case Unit::Year:
        break;
    }
    return s.Count * 365.25 * 86400.0;
}

// Minute and hour steps share the hour:minute format.
TimeLabelFormat FormatOf(Unit unit)
{
    switch (unit) {
    case Unit::Second:
        return TimeLabelFormat::HourMinuteSecond;
    case Unit::Minute:
    case Unit::Hour:
        return TimeLabelFormat::HourMinute;
    case Unit::Day:
        return TimeLabelFormat::DayMonth;
    case Unit::Month:
        return TimeLabelFormat::Month;
    case Unit::Year:
        break;
    }
    return TimeLabelFormat::Year;
}

std::string Two(int value) { return FormatZeroPadded(static_cast<std::uint64_t>(std::max(value, 0)), 2); }

// Each format shows only its own fields, for example "20:58", "28 May", "May" or "2000".
std::string Label(const CalendarTime& t, TimeLabelFormat format)
{
    switch (format) {
    case TimeLabelFormat::HourMinuteSecond:
        return Two(t.Hour) + ":" + Two(t.Minute) + ":" + Two(t.Second);
    case TimeLabelFormat::HourMinute:
        return Two(t.Hour) + ":" + Two(t.Minute);
    case TimeLabelFormat::DayMonth:
        return Two(t.Day) + " " + std::string(EnglishMonthAbbreviation(t.Month));
    case TimeLabelFormat::Month:
        return std::string(EnglishMonthAbbreviation(t.Month));
    case TimeLabelFormat::Year:
        break;
    }
    return std::to_string(t.Year);
}

// The coarser part of the time that the label leaves out.
std::string Context(const CalendarTime& t, TimeLabelFormat format)
{
    // A Year label has nothing coarser to add, so its context is empty.
    switch (format) {
    case TimeLabelFormat::HourMinuteSecond:
    case TimeLabelFormat::HourMinute:
        return Two(t.Day) + " " + std::string(EnglishMonthAbbreviation(t.Month)) + " " + std::to_string(t.Year);
    case TimeLabelFormat::DayMonth:
    case TimeLabelFormat::Month:
        return std::to_string(t.Year);
    case TimeLabelFormat::Year:
        break;
    }
    return {};
}

// The coarsest format that shows an end's time exactly, but none coarser than
// the other ticks' format.
TimeLabelFormat EndFormat(const CalendarTime& t, TimeLabelFormat ticks)
{
    // std::min keeps the smaller of the end's exact format and the ticks' format. An end at
    // exactly 00:00:00 on 1 March gives exact Month; with HourMinute ticks the result is
    // HourMinute, so the end reads "00:00".
    TimeLabelFormat exact = TimeLabelFormat::Year;
    if (t.Second != 0)
        exact = TimeLabelFormat::HourMinuteSecond;
    else if (t.Hour != 0 || t.Minute != 0)
        exact = TimeLabelFormat::HourMinute;
    else if (t.Day != 1)
        exact = TimeLabelFormat::DayMonth;
    else if (t.Month != 1)
        exact = TimeLabelFormat::Month;
    return std::min(exact, ticks);
}

// This rounds toward minus infinity where C++ division truncates: FloorDiv(-7, 2) is -4, not -3,
// and CeilDiv(7, 2) = -FloorDiv(-7, 2) = 4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Wall-clock seconds of every tick from first to last, both included.
std::vector<std::int64_t> TickTimes(const Step& step, std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> times;
    const auto fixed = [&](std::int64_t seconds) {
        // The first tick is the first multiple of the step at or after first; with a 15-second
        // step and first = 100, that is 7 * 15 = 105. kMaxTicks caps the list.
        for (std::int64_t t = CeilDiv(first, seconds) * seconds; t <= last && times.size() < kMaxTicks; t += seconds)
            times.push_back(t);
    };
    switch (step.Kind) {
    case Unit::Second:
        fixed(step.Count);
        break;
    case Unit::Minute:
        fixed(step.Count * 60LL);
        break;
    case Unit::Hour:
        fixed(step.Count * 3600LL);
        break;
    case Unit::Day:
        if (step.Count == 1) {
            fixed(kDay);
            break;
        }
        // Days 1, 1 + n, 1 + 2n ... of every month, leaving out a last one that
        // would crowd the first of the next month.
        for (std::int64_t d = CeilDiv(first, kDay); d * kDay <= last && times.size() < kMaxTicks; ++d) {
            const CalendarTime t = WallClockTime(d * kDay);
            // With a 2-day step, day 29 of a 30-day month passes (28 % 2 == 0 and 28 + 2 <= 30),
            // but day 31 of a 31-day month fails (32 > 31). With a 7-day step the ticks are days
            // 1, 8, 15 and 22.
            if ((t.Day - 1) % step.Count == 0 && t.Day - 1 + step.Count <= DaysInMonth(t.Year, t.Month))
                times.push_back(d * kDay);
        }
        break;
    case Unit::Month: {
        CalendarTime t = WallClockTime(first);
        // A first time already at the start of a month is a tick itself; any later time starts at
        // the next month.
        const bool onBoundary = t.Day == 1 && t.Hour == 0 && t.Minute == 0 && t.Second == 0;
        t = CalendarTime{t.Year, t.Month, 1, 0, 0, 0};
        if (!onBoundary && ++t.Month > 12) {
            t.Month = 1;
            ++t.Year;
        }
        for (std::int64_t s = WallClockSeconds(t); s <= last && times.size() < kMaxTicks; s = WallClockSeconds(t)) {
            // A 3-month step keeps January, April, July and October; a 6-month step keeps January
            // and July.
            if ((t.Month - 1) % step.Count == 0)
                times.push_back(s);
            if (++t.Month > 12) {
                t.Month = 1;
                ++t.Year;
            }
        }
        break;
    }
    case Unit::Year: {
        const CalendarTime start = WallClockTime(first);
        int year = start.Year;
        // The year moves to the first 1 January at or after first, then up to a multiple of the
        // step. For 2011 with a 5-year step, (5 - 1) % 5 = 4 gives 2015.
        if (WallClockSeconds(CalendarTime{year, 1, 1, 0, 0, 0}) < first)
            ++year;
        year += static_cast<int>((step.Count - year % step.Count) % step.Count);
        for (std::int64_t s = WallClockSeconds(CalendarTime{year, 1, 1, 0, 0, 0}); s <= last && times.size() < kMaxTicks;
             year += step.Count, s = WallClockSeconds(CalendarTime{year, 1, 1, 0, 0, 0}))
            times.push_back(s);
        break;
    }
    }
    return times;
}

} // namespace

std::string WidestTimeLabel(TimeLabelFormat format)
{
    return Label(CalendarTime{2000, 5, 28, 20, 58, 58}, format);
}

std::vector<TimeTick> TimeAxisTicks(std::int64_t timeBase, double xMin, double xMax, double plotWidth,
                                    const std::function<double(TimeLabelFormat)>& labelWidth)
{
    std::vector<TimeTick> ticks;
    xMin = std::clamp(xMin, -kRangeLimit, kRangeLimit);
    xMax = std::clamp(xMax, -kRangeLimit, kRangeLimit);
    // An empty or inverted range, a NaN bound, or a plot under 2 pixels gives no ticks.
    if (!(xMax > xMin) || !(plotWidth > 1))
        return ticks;

    const double pixelsPerSecond = plotWidth / (xMax - xMin);
    // If no step leaves room for its label, the coarsest is used.
    const Step* chosen = &kSteps.back();
    for (const Step& s : kSteps) {
        // With 600 pixels over 3600 seconds (about 0.167 pixels a second) and 50-pixel hour:minute
        // labels, 2 minutes gives 20 pixels and fails, while 5 minutes gives 50 and is chosen.
        if (NominalSeconds(s) * pixelsPerSecond >= labelWidth(FormatOf(s.Kind))) {
            chosen = &s;
            break;
        }
    }

    const TimeLabelFormat format = FormatOf(chosen->Kind);
    // first and last are the whole seconds just inside the range.
    const auto first = timeBase + static_cast<std::int64_t>(std::ceil(xMin));
    const auto last = timeBase + static_cast<std::int64_t>(std::floor(xMax));
    struct Mark {
        std::int64_t Time;
        TimeLabelFormat Format;
        bool End;
    };
    std::vector<Mark> marks;
    // Each end of the axis is labelled with its own time, when it falls on a
    // whole second, in as fine a format as that time needs.
    if (std::ceil(xMin) == xMin)
        marks.push_back({first, EndFormat(WallClockTime(first), format), true});
    // A tick at the same second as the start mark is dropped, so that time is drawn once, as the
    // end.
    for (const std::int64_t t : TickTimes(*chosen, first, last))
        if (marks.empty() || t != marks.front().Time)
            marks.push_back({t, format, false});
    // The end mark needs a range longer than one second, so a one-point axis gets one mark. It
    // replaces any ordinary tick at the same second.
    if (std::floor(xMax) == xMax && last > first) {
        if (!marks.empty() && marks.back().Time == last)
            marks.pop_back();
        marks.push_back({last, EndFormat(WallClockTime(last), format), true});
    }

    if (marks.empty())
        return ticks;

    // A tick too close to an end keeps its mark but gives its label to the end.
    const auto crowds = [&](const Mark& a, const Mark& b) {
        // Two marks crowd when their distance in pixels is less than the mean of their label
        // widths. Labels of 50 and 60 pixels 40 pixels apart crowd, since 40 < 55.
        return std::abs(static_cast<double>(a.Time - b.Time)) * pixelsPerSecond <
               (labelWidth(a.Format) + labelWidth(b.Format)) / 2;
    };
    const Mark* start = marks.front().End ? &marks.front() : nullptr;
    // The end pointer stays null when the only end mark is the start itself.
    const Mark* end = marks.back().End && &marks.back() != start ? &marks.back() : nullptr;
    std::string previousContext;
    for (const Mark& m : marks) {
        // An unlabelled tick keeps its position with an empty label and context.
        TimeTick tick{static_cast<double>(m.Time - timeBase), {}, {}};
        // The end mark keeps its label unless it crowds the start, which wins; an ordinary tick
        // loses its label when it crowds either end.
        const bool labelled = m.End ? (start == nullptr || &m == start || !crowds(*start, m))
                                    : !(start != nullptr && crowds(*start, m)) && !(end != nullptr && crowds(*end, m));
        if (labelled) {
            const CalendarTime c = WallClockTime(m.Time);
            tick.Label = Label(c, m.Format);
            tick.Context = Context(c, m.Format);
            // The context is shown only where it changes: across one day, only the first labelled
            // tick carries the date.
            if (tick.Context == previousContext)
                tick.Context.clear();
            else
                previousContext = tick.Context;
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}
