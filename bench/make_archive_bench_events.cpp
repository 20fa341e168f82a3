// Files the events the verify benchmark checks: COUNT set-up, stop and review
// events of LOGGERS loggers in turn, each through the archive's own AddEvent,
// so they are chained as a program files them.
//
//   make_archive_bench_events ARCHIVE COUNT [LOGGERS]

#include "archive/archive.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_archive_bench_events ARCHIVE COUNT [LOGGERS]\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const int loggers = argc > 3 ? std::atoi(argv[3]) : 20;
    if (count < 1 || loggers < 1)
        return 2;
    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(argv[1], error, ArchiveOpenMode::Existing);
    if (!archive) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    static const char* const kinds[] = {"setup", "stop", "review"};
    for (int i = 0; i < count; ++i) {
        ArchiveEvent e = NewArchiveEvent(kinds[i % 3], "vantrel bench");
        e.At = 1767225600 + static_cast<std::int64_t>(i) * 600;
        e.SerialNumber = std::to_string(i % loggers + 1);
        e.TypeCode = 1;
        if (e.Kind == "setup") {
            e.SettingsBefore = std::string(256, static_cast<char>(i));
            e.SettingsAfter = std::string(256, static_cast<char>(i + 1));
            e.Changes = {"High alarm: 8.0 \xC2\xB0" "C -> 10.0 \xC2\xB0" "C", "Interval: 1 min -> 2 min"};
            e.Reason = "bench";
        } else if (e.Kind == "review") {
            e.Meaning = "Reviewed";
            e.From = "2026-01-01 00:00:00";
            e.To = "2026-01-02 00:00:00";
            e.Sha256 = std::string(64, 'a');
        }
        std::int64_t id = 0;
        if (!archive->AddEvent(e, id, error)) {
            std::fprintf(stderr, "event %d: %s\n", i + 1, error.c_str());
            return 1;
        }
    }
    return 0;
}
