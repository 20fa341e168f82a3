#!/usr/bin/env bash
# What starting a program costs, whole processes: "vantrel --version",
# "VantrelGraph --version" and "VantrelGraph --export" of the 65 535-reading
# file, and how many shared libraries each program loads. Given a second build
# folder (of an older commit, built with the same options) it prints both side
# by side, to see what a change of the programs' linking gains.
#
#   bench/startup_bench.sh                                   # uses build/default
#   VANTREL_BENCH_BUILD=build-new VANTREL_BENCH_BEFORE=build-old bench/startup_bench.sh
#   VANTREL_BENCH_ROUNDS=9 VANTREL_BENCH_RUNS=100 bench/startup_bench.sh
#
# Each figure is the median of VANTREL_BENCH_ROUNDS rounds (default 5); a round
# times VANTREL_BENCH_RUNS processes one after another (default 50; a fifth of
# that for the export) and gives the milliseconds per process, wall clock and
# processor (user + system), so that a few milliseconds show above the clock's
# resolution. One untimed run first fills the page cache. Needs GNU time
# (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."

after=${VANTREL_BENCH_BUILD:-build/default}
before=${VANTREL_BENCH_BEFORE:-}
rounds=${VANTREL_BENCH_ROUNDS:-5}
runs=${VANTREL_BENCH_RUNS:-50}
export_runs=$(( runs / 5 > 0 ? runs / 5 : 1 ))
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} TZ=UTC LC_ALL=C VANTREL_ARCHIVE=off
unset DISPLAY WAYLAND_DISPLAY

if [ "$after" = build/default ] && [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
builds=("$after")
[ -z "$before" ] || builds=("$before" "$after")
for build in "${builds[@]}"; do
  [ -f "$build/CMakeCache.txt" ] || { echo "$build is not a build folder" >&2; exit 2; }
  cmake --build "$build" -j "$(nproc)" --target vantrel VantrelGraph make_bench_files >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$after/bench/make_bench_files" "$work" >/dev/null
file=$work/temperature_65535.txt

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "WALL CPU": median milliseconds per process of COUNT runs of the command
# (GNU time of a shell that runs them all: the processes' own time included).
time_runs() {
  local count=$1
  shift
  local -a walls=() cpus=()
  local round
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  for ((round = 0; round < rounds; round++)); do
    /usr/bin/time -f "%e %U %S" -o "$work/time" \
      bash -c 'n=$1; shift; for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1; done' _ "$count" "$@"
    walls+=("$(awk -v n="$count" '{ printf "%.2f", $1 * 1000 / n }' "$work/time")")
    cpus+=("$(awk -v n="$count" '{ printf "%.2f", ($2 + $3) * 1000 / n }' "$work/time")")
  done
  echo "$(printf '%s\n' "${walls[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)"
}

# The shared libraries the loader maps for a program, its own dependencies'
# dependencies included.
libraries() { LD_TRACE_LOADED_OBJECTS=1 "$1" | grep -c '=>' || true; }

printf '%-34s %-24s %10s %10s %10s\n' command build "wall (ms)" "cpu (ms)" libraries
for build in "${builds[@]}"; do
  vantrel=$build/src/vantrel graph=$build/src/VantrelGraph
  read -r wall cpu < <(time_runs "$runs" "$vantrel" --version)
  printf '%-34s %-24s %10s %10s %10s\n' "vantrel --version" "$build" "$wall" "$cpu" "$(libraries "$vantrel")"
  read -r wall cpu < <(time_runs "$runs" "$graph" --version)
  printf '%-34s %-24s %10s %10s %10s\n' "VantrelGraph --version" "$build" "$wall" "$cpu" "$(libraries "$graph")"
  read -r wall cpu < <(time_runs "$export_runs" "$graph" --export "$work/chart.png" --force "$file")
  printf '%-34s %-24s %10s %10s\n' "VantrelGraph --export (65 535)" "$build" "$wall" "$cpu"
done
