#!/usr/bin/env bash
# Times whole "VantrelGraph --report" runs side by side with "VantrelGraph
# --export OUT.pdf" of the same files: what the report (statistics, excursions,
# the file's SHA-256, its pages of tables) costs beyond the chart alone. Prints
# the median wall-clock and processor (user + system) milliseconds of each, and
# the report's pages.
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

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "WALL CPU": the median wall-clock and processor milliseconds of whole runs.
time_runs() {
  local walls=() cpus=() i
  for ((i = 0; i < runs; i++)); do
    env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1
    walls+=("$(awk '{ printf "%d", $1 * 1000 }' "$work/time")")
    cpus+=("$(awk '{ printf "%d", ($2 + $3) * 1000 }' "$work/time")")
  done
  echo "$(printf '%s\n' "${walls[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)"
}

printf '%-20s %16s %16s %6s\n' "" "export (ms)" "report (ms)" ""
printf '%-20s %8s %7s %8s %7s %6s\n' file wall cpu wall cpu pages
for name in temperature_65535 humidity_16000; do
  file="$work/$name.txt"
  read -r chart_wall chart_cpu < <(time_runs "$graph" --export "$work/$name-chart.pdf" "$file")
  read -r report_wall report_cpu < <(time_runs "$graph" --report "$work/$name-report.pdf" "$file")
  pages=$( (command -v pdfinfo >/dev/null && pdfinfo "$work/$name-report.pdf" | awk '/^Pages:/ { print $2 }') || echo "?")
  printf '%-20s %8d %7d %8d %7d %6s\n' "$name" "$chart_wall" "$chart_cpu" "$report_wall" "$report_cpu" "$pages"
done
read -r floor_wall floor_cpu < <(time_runs "$graph" --version)
printf '%-20s %8d %7d   (start-up floor: VantrelGraph --version)\n' version "$floor_wall" "$floor_cpu"
