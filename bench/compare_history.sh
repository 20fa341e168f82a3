#!/usr/bin/env bash
# Times the report of a logger's history beside the report of one download file
# of the same readings: a year of one logger at a 10-minute interval, once as 52
# weekly downloads in an archive ("VantrelGraph --report OUT.pdf --serial N")
# and once as a single file ("VantrelGraph --report OUT.pdf FILE"). Whole
# processes; prints the median wall-clock and processor (user + system)
# milliseconds of each and their ratio. The history should take no more than
# 1.5 times the file. Measure on a quiet machine.
#
#   bench/compare_history.sh                  # builds in build/default when needed
#   VANTREL_BENCH_BUILD=build-x bench/compare_history.sh
#   VANTREL_BENCH_RUNS=9 bench/compare_history.sh    # runs per command (median taken)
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

# 52 weeks of 1008 readings each, and the same readings as one file.
. bench/history_year.sh
make_history_year "$work"
"$tool" archive import "$work"/week*.txt >/dev/null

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

read -r fileWall fileCpu < <(time_runs "$graph" --report "$work/file.pdf" --force "$work/year.txt")
read -r historyWall historyCpu < <(time_runs "$graph" --report "$work/history.pdf" --force --serial 777)
printf '%-34s %8s %8s\n' "52 416 readings" "wall ms" "cpu ms"
printf '%-34s %8d %8d\n' "report of one file" "$fileWall" "$fileCpu"
printf '%-34s %8d %8d\n' "report of 52 weekly downloads" "$historyWall" "$historyCpu"
awk -v a="$historyWall" -v b="$fileWall" 'BEGIN { printf "history / file (wall): %.2f (at most 1.50)\n", a / b }'
