#include "history/history_chart.h"

#include <algorithm>

namespace {

void TakeLayout(const CSeriesData& from, CSeriesData& to)
{
    if (!from.Present)
        return;
    if (!to.Present) {
        to.Name = from.Name;
        to.Units = from.Units;
        to.Present = true;
        to.Data.Set(CSeriesData::ReadingsSet).SetShown(true);
    }
    if (from.HighPresent && !to.HighPresent) {
        to.HighLabel = from.HighLabel;
        to.HighPresent = true;
        to.Data.Set(CSeriesData::HighSet).SetShown(true);
    }
    if (from.LowPresent && !to.LowPresent) {
        to.LowLabel = from.LowLabel;
        to.LowPresent = true;
        to.Data.Set(CSeriesData::LowSet).SetShown(true);
    }
    if (from.ExtraPresent && !to.ExtraPresent) {
        to.ExtraLabel = from.ExtraLabel;
        to.ExtraPresent = true;
        to.Data.Set(CSeriesData::ExtraSet).SetShown(true);
    }
    to.DecimalPlaces = std::max(to.DecimalPlaces, from.DecimalPlaces);
}

bool Used(const CSeriesData& s, std::size_t set)
{
    if (!s.Present)
        return false;
    return set != CSeriesData::ExtraSet || s.ExtraPresent;
}

} // namespace

void BuildHistoryChart(const LoggerHistory& history, HistoryChart& chart)
{
    chart = HistoryChart{};
    CDownloadData& d = chart.Data;
    d.Reset();
    if (history.Stretches.empty())
        return;
    const HistoryStretch& first = history.Stretches.front();
    d.Title = history.Stretches.back().Data.Title;
    d.StartTime = first.Data.StartTime;
    d.Interval = first.Data.Interval;
    for (const HistoryStretch& s : history.Stretches) {
        TakeLayout(s.Data.Primary, d.Primary);
        TakeLayout(s.Data.Secondary, d.Secondary);
    }
    std::size_t points = history.Stretches.size() - 1; // one break between each two
    for (const HistoryStretch& s : history.Stretches)
        points += static_cast<std::size_t>(s.Readings);
    for (CSeriesData* series : {&d.Primary, &d.Secondary})
        for (std::size_t set = 0; set < series->Data.SetCount(); ++set)
            if (Used(*series, set))
                series->Data.Set(set).Reserve(points);
    const std::int64_t origin = first.FirstSeconds();
    std::size_t point = 0;
    for (std::size_t i = 0; i < history.Stretches.size(); ++i) {
        const HistoryStretch& s = history.Stretches[i];
        if (i > 0) {
            // One point without a value between the stretches breaks every line there.
            const HistoryStretch& before = history.Stretches[i - 1];
            const double x = (static_cast<double>(before.LastSeconds() - origin) +
                              static_cast<double>(s.FirstSeconds() - origin)) / 2;
            for (CSeriesData* series : {&d.Primary, &d.Secondary})
                for (std::size_t set = 0; set < series->Data.SetCount(); ++set)
                    if (Used(*series, set))
                        series->Data.Set(set).SetPoint(point, x, kGapValue);
            const auto b = std::find_if(history.Breaks.begin(), history.Breaks.end(),
                                        [i](const HistoryBreak& h) { return h.Before == i; });
            (b != history.Breaks.end() && b->Kind == HistoryBreakKind::Join ? chart.JoinX : chart.GapX).push_back(x);
            ++point;
        }
        chart.FirstPoint.push_back(point);
        const double base = static_cast<double>(s.FirstSeconds() - origin);
        for (long k = 0; k < s.Readings; ++k, ++point) {
            const double x = base + static_cast<double>(k) * s.Data.Interval;
            for (auto [from, to] : {std::pair{&s.Data.Primary, &d.Primary}, std::pair{&s.Data.Secondary, &d.Secondary}})
                for (std::size_t set = 0; set < to->Data.SetCount(); ++set) {
                    if (!Used(*to, set))
                        continue;
                    const bool has = Used(*from, set) &&
                                     (set != CSeriesData::HighSet || from->HighPresent) &&
                                     (set != CSeriesData::LowSet || from->LowPresent);
                    to->Data.Set(set).SetPoint(point, x, has ? from->Data.Set(set).Y(static_cast<std::size_t>(k)) : kGapValue);
                }
        }
    }
    d.ReadingCount = static_cast<long>(point);
    if (point == 1) {
        for (CSeriesData* series : {&d.Primary, &d.Secondary})
            for (std::size_t set = 0; set < series->Data.SetCount(); ++set)
                if (Used(*series, set))
                    series->Data.Set(set).SetPoint(1, 1.0, series->Data.Set(set).Y(0));
        d.ReadingCount = 2;
        d.SingleReading = true;
    }
    for (CSeriesData* series : {&d.Primary, &d.Secondary})
        for (std::size_t set = 0; set < series->Data.SetCount(); ++set)
            if (Used(*series, set))
                series->Data.Set(set).SetLastPoint(d.ReadingCount - 1);
}

std::size_t PointAtOrAfter(const CDownloadData& data, double x)
{
    const std::span<const double> xs = data.Primary.Data.Set(CSeriesData::ReadingsSet).XValues();
    return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
}
