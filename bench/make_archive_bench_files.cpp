// Writes the download files the archive benchmark imports: COUNT temperature
// files of READINGS readings each, in the writer's layout, from LOGGERS loggers
// in turn (serial numbers 1 to LOGGERS, one name each), each file a later log
// of its logger with readings of its own, so every file is a different entry.
//
//   make_archive_bench_files FOLDER COUNT READINGS [LOGGERS]

#include "logger/calendar.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_archive_bench_files FOLDER COUNT READINGS [LOGGERS]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int readings = std::atoi(argv[3]);
    const int loggers = argc > 4 ? std::atoi(argv[4]) : 20;
    if (count < 1 || readings < 2 || loggers < 1)
        return 2;
    std::filesystem::create_directories(folder);
    std::string file;
    for (int f = 0; f < count; ++f) {
        const int serial = f % loggers + 1;
        const int log = f / loggers;
        file.clear();
        file += "Cold room " + std::to_string(serial) + ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n";
        CalendarTime t = AddSeconds({2026, 1, 1, 0, 0, 0}, static_cast<std::uint64_t>(log) * readings * 60);
        char line[128];
        for (int i = 0; i < readings; ++i) {
            // A slow swing with a warm spell now and then: excursions in some files.
            const int tenths = 40 + (i * 7 + f * 13) % 30 + ((i + f) % 997 < 5 ? 60 : 0);
            std::snprintf(line, sizeof line, "%d,%s,%d.%d,8.0,2.0", i + 1, FormatTimeStamp(t).c_str(), tenths / 10,
                          tenths % 10);
            file += line;
            if (i == 0) {
                std::snprintf(line, sizeof line, ",%09d", serial);
                file += line;
            }
            file += "\r\n";
            t = AddSeconds(t, 60);
        }
        char name[64];
        std::snprintf(name, sizeof name, "logger%03d_%05d.txt", serial, log);
        std::FILE* out = std::fopen((folder / name).c_str(), "wb");
        if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
            std::perror(name);
            return 1;
        }
    }
    return 0;
}
