// The download file reader, as the graph program and "vantrel inspect" open a
// file: any bytes must give a document or the reader's message, never a crash,
// and a document it accepts must hold what its readings promise.

#include "cli/inspect_command.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "fuzz_support.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, for the path the programs take.
const std::filesystem::path& ScratchFile()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantrel-fuzz-reader-" + std::to_string(::getpid()) + ".txt");
    return path;
}

void CheckDocument(const CDownloadData& data)
{
    FUZZ_CHECK(data.ReadingCount >= 2);
    FUZZ_CHECK(data.Interval >= 1 && data.Interval <= 43200);
    FUZZ_CHECK(data.Primary.Present);
    const CChartDataSet& readings = data.Primary.Data.Set(CSeriesData::ReadingsSet);
    FUZZ_CHECK(readings.StoredPoints() >= static_cast<std::size_t>(data.ReadingCount));
    // Every reading can be asked for: the chart and the read-out do.
    const auto last = static_cast<std::size_t>(data.ReadingCount - 1);
    static_cast<void>(readings.Y(last));
    static_cast<void>(readings.X(last));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    switch (size % 3) {
    case 0:
    case 1: {
        // A stream whose length is known, or one (a pipe) whose length is not.
        std::istringstream in(text);
        CDownloadData data;
        CCountingPrompter prompter;
        const bool read = ReadDownloadStream(in, size % 3 == 0 ? static_cast<std::int64_t>(size) : -1, data, prompter);
        FUZZ_CHECK(read == (prompter.Shown == 0));
        if (read)
            CheckDocument(data);
        else
            FUZZ_CHECK(data.ReadingCount == 0);
        break;
    }
    default: {
        {
            std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        CDownloadData data;
        CCountingPrompter prompter;
        const bool read = ReadDownloadFile(ScratchFile(), data, prompter);
        FUZZ_CHECK(read == (prompter.Shown == 0));
        if (read)
            CheckDocument(data);
        // "vantrel inspect" prints what the reader made of the file, every value
        // with --json and the statistics with --stats; it agrees with the reader.
        for (const char* option : {"--json", "--stats"}) {
            std::ostringstream out;
            std::ostringstream err;
            const int code = RunInspect({ScratchFile().string(), option}, out, err);
            FUZZ_CHECK(code == (read ? 0 : 1));
        }
        break;
    }
    }
    return 0;
}
