// The workbook export's input: any file a user asks to export must give a whole
// workbook, or the reader's message or the export's error with nothing left at
// the destination; never a crash and never half a workbook.

#include "fuzz_support.h"
#include "spreadsheet_export/spreadsheet_export.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path Scratch(const char* what)
{
    return std::filesystem::temp_directory_path() /
           ("vantrel-fuzz-workbook-" + std::to_string(::getpid()) + "-" + what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const std::filesystem::path source = Scratch("source.txt");
    static const std::filesystem::path workbook = Scratch("book.xlsx");
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    std::filesystem::remove(workbook, ignored);

    CSpreadsheetExport exporter(source);
    CCountingPrompter prompter;
    if (!exporter.Read(prompter)) {
        FUZZ_CHECK(prompter.Shown > 0);
        return 0;
    }
    FUZZ_CHECK(prompter.Shown == 0);
    FUZZ_CHECK(exporter.ChartCount() >= 1);
    const SpreadsheetExportResult result = exporter.Write(workbook, true);
    if (result.Ok) {
        FUZZ_CHECK(std::filesystem::file_size(workbook, ignored) > 0);
        // A file of one reading reads as two equal points; the sheet has its one line.
        FUZZ_CHECK(result.Readings >= 1 && result.Readings <= exporter.Readings());
    } else {
        FUZZ_CHECK(!result.Error.empty());
        FUZZ_CHECK(!std::filesystem::exists(workbook, ignored));
    }
    return 0;
}
