// How long the spreadsheet export takes on the two benchmark files: reading the
// file with the graph program's rules, then writing the whole workbook (typed
// cells, chart sheets, the file put in place).

#include "bench_files.h"

#include "logger/prompter.h"
#include "spreadsheet_export/spreadsheet_export.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class CSilentPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return MessageAnswer::Ok;
    }
};

void ExportWorkbook(benchmark::State& state, const std::filesystem::path& file, const std::filesystem::path& workbook)
{
    CSilentPrompter prompter;
    for (auto _ : state) {
        CSpreadsheetExport job(file);
        if (!job.Read(prompter)) {
            state.SkipWithError("the benchmark file does not read");
            return;
        }
        const SpreadsheetExportResult result = job.Write(workbook, true);
        if (!result.Ok) {
            state.SkipWithError(result.Error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.Readings);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(workbook));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantrel_spreadsheet_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path temperature = folder / "temperature_65535.txt";
    const std::filesystem::path humidity = folder / "humidity_16000.txt";
    if (!WriteTemperatureBenchFile(temperature) || !WriteHumidityBenchFile(humidity)) {
        std::fprintf(stderr, "spreadsheet_bench: cannot write the benchmark files into %s\n", folder.string().c_str());
        return 1;
    }
    for (const auto& [name, path] : {std::pair{"temperature_65535", temperature}, std::pair{"humidity_16000", humidity}}) {
        const std::string n = name;
        benchmark::RegisterBenchmark(("export_xlsx/" + n).c_str(), ExportWorkbook, path, folder / (n + ".xlsx"))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
