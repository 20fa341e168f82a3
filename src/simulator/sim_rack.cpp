#include "simulator/sim_rack.h"

#include "simulator/simulated_logger.h"

#include <algorithm>
#include <fstream>

std::filesystem::path UnpluggedMarker(const std::filesystem::path& statePath)
{
    return std::filesystem::path(statePath.string() + ".unplugged");
}

bool IsUnplugged(const std::filesystem::path& statePath)
{
    std::error_code ec;
    return std::filesystem::exists(UnpluggedMarker(statePath), ec);
}

bool SetPlugged(const std::filesystem::path& statePath, bool plugged, std::string& error)
{
    const std::filesystem::path marker = UnpluggedMarker(statePath);
    std::error_code ec;
    if (plugged) {
        std::filesystem::remove(marker, ec);
        if (ec) {
            error = "Cannot remove " + marker.string() + ": " + ec.message();
            return false;
        }
        return true;
    }
    if (std::filesystem::exists(marker, ec))
        return true;
    std::ofstream out(marker, std::ios::binary);
    out << "unplugged\n";
    if (!out.flush()) {
        error = "Cannot write " + marker.string();
        return false;
    }
    return true;
}

bool CSimulatedRack::Scan(std::vector<BusDevice>& devices, std::string& error)
{
    devices.clear();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(path_, ec)) {
        std::filesystem::directory_iterator it(path_, ec);
        if (ec) {
            error = "Cannot list the simulated loggers in " + path_.string() + ": " + ec.message();
            return false;
        }
        for (const std::filesystem::directory_entry& entry : it) {
            std::error_code typeError;
            if (entry.path().extension() == kSimulatedLoggerExtension && entry.is_regular_file(typeError))
                files.push_back(entry.path());
        }
        std::ranges::sort(files, [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    } else if (std::filesystem::is_regular_file(path_, ec)) {
        files.push_back(path_);
    }
    for (const std::filesystem::path& file : files) {
        if (IsUnplugged(file))
            continue;
        SimulatedLoggerState state;
        std::string problem;
        if (CSimulatedLoggerFile(file).Load(state, problem) && state.Faults.NoDevice)
            continue; // as good as unplugged
        // The list shows where each logger is; the reason need not say it again.
        if (const std::string prefix = file.string() + ": "; problem.starts_with(prefix))
            problem.erase(0, prefix.size());
        devices.push_back({file.string(), problem});
    }
    return true;
}

std::unique_ptr<UsbDriver> CSimulatedRack::Driver(const std::string& location)
{
    return std::make_unique<CSimulatedLogger>(std::filesystem::path(location));
}
