#!/usr/bin/env bash
# Times opening a logger's history in the graph program's window beside
# opening one download file of the same readings: a year of one logger at a
# 10-minute interval, once as 52 weekly downloads in an archive and once as a
# single file. Whole processes, from start to the chart's first frame painted
# (the program ends there when VANTREL_BENCH_FIRST_FRAME is set, and shows the
# history of the serial number in VANTREL_BENCH_HISTORY at start: two hooks for
# this script alone). Prints the median wall-clock and processor (user +
# system) milliseconds of each and their ratio. Measure on a quiet machine.
#
#   bench/compare_history_window.sh                  # builds in build/default when needed
#   VANTREL_BENCH_BUILD=build-x bench/compare_history_window.sh
#   VANTREL_BENCH_RUNS=9 bench/compare_history_window.sh    # runs per command (median taken)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TZ=${TZ:-UTC}

if [ "$build" = build/default ] && [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target vantrel VantrelGraph >/dev/null

graph="$build/src/VantrelGraph"
tool="$build/src/vantrel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTREL_ARCHIVE="$work/archive.sqlite3"
# The program's settings (recent files, window) stay out of the user's.
export XDG_CONFIG_HOME="$work/config"

. bench/history_year.sh
make_history_year "$work"
"$tool" archive import "$work"/week*.txt >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "WALL CPU": the median wall-clock and processor milliseconds of whole runs.
time_runs() {
  local walls=() cpus=() i
  for ((i = 0; i < runs; i++)); do
    if ! env -u DISPLAY -u WAYLAND_DISPLAY VANTREL_BENCH_FIRST_FRAME=1 /usr/bin/time -f "%e %U %S" -o "$work/time" \
      "$@" >"$work/out" 2>&1; then
      echo "failed: $*" >&2
      cat "$work/out" >&2
      exit 1
    fi
    walls+=("$(awk 'END { printf "%d", $1 * 1000 }' "$work/time")")
    cpus+=("$(awk 'END { printf "%d", ($2 + $3) * 1000 }' "$work/time")")
  done
  echo "$(printf '%s\n' "${walls[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)"
}

read -r fileWall fileCpu < <(time_runs "$graph" "$work/year.txt")
read -r historyWall historyCpu < <(time_runs env VANTREL_BENCH_HISTORY=777 "$graph")
printf '%-40s %8s %8s\n' "52 416 readings, to the first frame" "wall ms" "cpu ms"
printf '%-40s %8d %8d\n' "one file" "$fileWall" "$fileCpu"
printf '%-40s %8d %8d\n' "history of 52 weekly downloads" "$historyWall" "$historyCpu"
awk -v a="$historyWall" -v b="$fileWall" 'BEGIN { printf "history / file (wall): %.2f\n", a / b }'
