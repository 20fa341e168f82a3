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

. bench/history_year.sh

read -r fileWall fileCpu historyWall historyCpu < <(time_pair env VANTREL_BENCH_FIRST_FRAME=1 "$graph" "$work/year.txt" \
  -- env VANTREL_BENCH_FIRST_FRAME=1 VANTREL_BENCH_HISTORY=777 "$graph")
printf '%-40s %8s %8s\n' "52 416 readings, to the first frame" "wall ms" "cpu ms"
printf '%-40s %8d %8d\n' "one file" "$fileWall" "$fileCpu"
printf '%-40s %8d %8d\n' "history of 52 weekly downloads" "$historyWall" "$historyCpu"
awk -v a="$historyWall" -v b="$fileWall" 'BEGIN { printf "history / file (wall): %.2f\n", a / b }'
