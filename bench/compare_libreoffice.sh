#!/usr/bin/env bash
# Runs the spreadsheet export benchmark and, side by side, times LibreOffice
# Calc (headless) converting the same two download files, read as CSV, into
# .xlsx workbooks; prints both figures and their ratio. Installs LibreOffice
# Calc (apt-get) when it is missing.
#
#   bench/compare_libreoffice.sh                 # builds in build/default when needed
#   VANTREL_BENCH_BUILD=build-x bench/compare_libreoffice.sh
#   VANTREL_BENCH_RUNS=9 bench/compare_libreoffice.sh   # LibreOffice runs per file (median taken)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! command -v soffice >/dev/null 2>&1; then
  echo "compare_libreoffice: installing libreoffice-calc-nogui"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libreoffice-calc-nogui
fi

if [ "$build" = build/default ] && [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target spreadsheet_bench make_bench_files

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_files" "$work"
profile="file://$work/profile"

# The download file under a .csv name, read as comma-separated text in code page
# 1252 from line 1, written as an .xlsx workbook. $1: file name without extension.
convert() {
  soffice "-env:UserInstallation=$profile" --headless --infilter="CSV:44,34,ANSI,1" \
    --convert-to xlsx --outdir "$work/lo" "$work/$1.csv" >/dev/null 2>&1
  test -s "$work/lo/$1.xlsx"
}

# Median wall-clock milliseconds of a whole LibreOffice run (start, read, write).
time_libreoffice() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -f "$work/lo/$1.xlsx"
    start=$EPOCHREALTIME
    convert "$1"
    end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

for file in temperature_65535 humidity_16000; do
  cp "$work/$file.txt" "$work/$file.csv"
done
# A file of one reading: what LibreOffice's start and stop cost alone.
head -n 2 "$work/humidity_16000.txt" >"$work/one_reading.csv"
# The first start makes the profile; it is not timed.
convert one_reading
lo_start=$(time_libreoffice one_reading)
lo_temperature=$(time_libreoffice temperature_65535)
lo_humidity=$(time_libreoffice humidity_16000)

"$build/bench/spreadsheet_bench" --benchmark_format=csv --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null >"$work/export.csv"

ours() {
  awk -F, -v want="\"export_xlsx/$1_median\"" '$1 == want { print $3 }' "$work/export.csv"
}

echo
echo "$(soffice --version 2>/dev/null | head -1), ${runs} runs per file, median;" \
  "the export: Google Benchmark, median of 3 repetitions"
echo
for file in temperature_65535 humidity_16000; do
  if [ "$file" = temperature_65535 ]; then l=$lo_temperature; else l=$lo_humidity; fi
  x=$(ours "$file")
  awk -v f="$file" -v l="$l" -v s="$lo_start" -v x="$x" 'BEGIN {
    printf "%s\n", f
    printf "  %-52s %10.1f ms\n", "LibreOffice: start, read the CSV, write the .xlsx", l
    printf "  %-52s %10.1f ms\n", "LibreOffice: the same for a file of one reading", s
    printf "  %-52s %10.1f ms   LibreOffice / this: %6.1f\n", "export: read, write the .xlsx with its charts", x, l / x
    printf "  %-52s %10.1f ms   LibreOffice / this: %6.1f\n", "LibreOffice less its start (difference of the two)", l - s, (l - s) / x
  }'
done
