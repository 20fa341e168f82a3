#!/usr/bin/env bash
# Times whole "VantrelGraph --report" runs side by side with "VantrelGraph
# --export OUT.pdf" of the same files: what the report (statistics, excursions,
# the file's SHA-256, its pages of tables) costs beyond the chart alone. Prints
# the median of each, the difference and the ratio, and the report's pages.
#
#   bench/compare_report.sh                  # builds in build/default when needed
#   VANTREL_BENCH_BUILD=build-x bench/compare_report.sh
#   VANTREL_BENCH_RUNS=9 bench/compare_report.sh    # runs per command (median taken)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

if [ "$build" = build/default ] && [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target make_bench_files VantrelGraph >/dev/null

graph="$build/src/VantrelGraph"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_files" "$work"

# Median wall-clock milliseconds of a whole run of a command.
time_runs() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%d", (b - a) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '%-24s %12s %12s %10s %8s %6s\n' file "export ms" "report ms" "diff ms" ratio pages
for name in temperature_65535 humidity_16000; do
  file="$work/$name.txt"
  chart=$(time_runs "$graph" --export "$work/$name-chart.pdf" "$file")
  report=$(time_runs "$graph" --report "$work/$name-report.pdf" "$file")
  pages=$(command -v pdfinfo >/dev/null && pdfinfo "$work/$name-report.pdf" | awk '/^Pages:/ { print $2 }' || echo "?")
  awk -v n="$name" -v c="$chart" -v r="$report" -v p="$pages" \
    'BEGIN { printf "%-24s %12d %12d %10d %8.2f %6s\n", n, c, r, r - c, r / c, p }'
done
floor=$(time_runs "$graph" --version)
echo "VantrelGraph --version (start-up floor): $floor ms"
