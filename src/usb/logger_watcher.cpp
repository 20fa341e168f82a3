#include "usb/logger_watcher.h"

#include <algorithm>

std::vector<LoggerChange> CLoggerWatcher::Step()
{
    std::vector<LoggerChange> changes;
    // The first step always lists; later ones only when the bus may have changed.
    if (!bus_.TakeChange() && listed_)
        return changes;
    std::vector<BusDevice> devices;
    std::string error;
    if (!bus_.Scan(devices, error)) {
        error_ = error;
        return changes;
    }
    error_.clear();
    listed_ = true;
    // A location whose bus problem changed (a state file damaged or mended in
    // place) counts as a logger that left and arrived again.
    const auto same = [&](std::size_t k, const BusDevice& d) { return devices_[k] == d; };
    // Departures first, so a script sees a logger leave before its place is taken.
    for (std::size_t k = 0; k < devices_.size(); ++k) {
        const auto it = std::ranges::find(devices, devices_[k]);
        if (it == devices.end())
            changes.push_back({LoggerChange::Kind::Left, attached_[k]});
    }
    std::vector<AttachedLogger> now;
    for (std::uint32_t i = 0; i < devices.size(); ++i) {
        std::size_t k = 0;
        while (k < devices_.size() && !same(k, devices[i]))
            ++k;
        if (k < devices_.size()) {
            now.push_back(attached_[k]);
            now.back().Index = i;
            continue;
        }
        now.push_back(ReadAttachedLogger(bus_, devices[i], i));
        changes.push_back({LoggerChange::Kind::Arrived, now.back()});
    }
    attached_ = std::move(now);
    devices_ = std::move(devices);
    return changes;
}
