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

. bench/history_year.sh

read -r fileWall fileCpu historyWall historyCpu < <(time_pair "$graph" --report "$work/file.pdf" --force "$work/year.txt" \
  -- "$graph" --report "$work/history.pdf" --force --serial 777)
printf '%-34s %8s %8s\n' "52 416 readings" "wall ms" "cpu ms"
printf '%-34s %8d %8d\n' "report of one file" "$fileWall" "$fileCpu"
printf '%-34s %8d %8d\n' "report of 52 weekly downloads" "$historyWall" "$historyCpu"
awk -v a="$historyWall" -v b="$fileWall" 'BEGIN { printf "history / file (wall): %.2f (at most 1.50)\n", a / b }'
