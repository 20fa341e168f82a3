// Writes the benchmark's download files into a folder, for the gnuplot
// comparison and for looking at them in the graph program.

#include "bench_files.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_files FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteTemperatureBenchFile(folder / "temperature_65535.txt") ||
        !WriteHumidityBenchFile(folder / "humidity_16000.txt")) {
        std::fprintf(stderr, "make_bench_files: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
