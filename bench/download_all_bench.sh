#!/usr/bin/env bash
# Several loggers, whole processes: "vantrel download --all" of eight
# simulated loggers whose memory is full, against eight "vantrel --serial N
# download -o" processes one after another on the same loggers; the files of
# both must be the same bytes.
#
#   bench/download_all_bench.sh                 # uses build/default
#   VANTREL_BENCH_BUILD=build/mine VANTREL_BENCH_RUNS=5 bench/download_all_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}
loggers=${VANTREL_BENCH_LOGGERS:-8}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vantrel -j"$(nproc)" >/dev/null
vantrel=$PWD/$build/src/vantrel

work=$(mktemp -d /tmp/vantrel-download-all-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The archive is left out: this measures the downloads, and a bench must not
# fill the user's own archive.
export TZ=UTC LC_ALL=C VANTREL_ARCHIVE=off

# Eight two-byte loggers (512-byte blocks), one a second for a day: each
# stopped itself with a full memory.
mkdir -p "$work/rack"
for i in $(seq 1 "$loggers"); do
  "$vantrel" sim new "$work/rack/logger$i.sim" --type 5 --serial $((800000 + i)) --interval 1 \
      --logging-since 1d --frozen-at "2026-06-15 12:00:00" >/dev/null
done
state=$("$vantrel" --device "sim:$work/rack" devices | cut -f 5 | sort -u)
[ "$state" = Stopped ] || { echo "the loggers should have stopped full, not: $state" >&2; exit 1; }

# The run with the median wall-clock time of lines "wall user system".
median() { sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { date +%s.%N; }

all_runs=()
single_runs=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/all" "$work/single" && mkdir -p "$work/all" "$work/single"
  t0=$(seconds)
  "$vantrel" --device "sim:$work/rack" download --all -o "$work/all" >/dev/null
  t1=$(seconds)
  for i in $(seq 1 "$loggers"); do
    "$vantrel" --device "sim:$work/rack" --serial $((800000 + i)) download -o "$work/single/$((800000 + i)).txt" \
        >/dev/null
  done
  t2=$(seconds)
  all_runs+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN { print a - b }')")
  single_runs+=("$(awk -v a="$t2" -v b="$t1" 'BEGIN { print a - b }')")
done
for i in $(seq 1 "$loggers"); do
  cmp -s "$work/all/"*"_000$((800000 + i))_"*.txt "$work/single/$((800000 + i)).txt" ||
    { echo "logger $i: download --all and download -o differ" >&2; exit 1; }
done

all=$(printf '%s\n' "${all_runs[@]}" | median)
single=$(printf '%s\n' "${single_runs[@]}" | median)
size=$(du -sb "$work/all" | cut -f 1)
printf 'loggers %d, %d bytes of download files, median of %d runs\n' "$loggers" "$size" "$runs"
printf 'download --all, one process        %8.3f s\n' "$all"
printf 'download -o, %d processes in turn   %8.3f s\n' "$loggers" "$single"
printf 'ratio (processes / --all)          %8.2f\n' "$(awk -v a="$single" -v b="$all" 'BEGIN { print a / b }')"
