#!/usr/bin/env bash
# "vantrel archive verify", whole process, of an archive of 2 000 downloads of
# 4 000 readings and 10 000 events (set-ups, stops, reviews), in SQLite and in
# PostgreSQL, beside "sha256sum" of the same download files unpacked on disk
# (the floor: verify also decompresses each entry, makes its summary afresh
# from the bytes and walks the chain).
#
#   bench/archive_verify_bench.sh                      # uses build/default
#   VANTREL_BENCH_BUILD=build/mine VANTREL_BENCH_RUNS=5 bench/archive_verify_bench.sh
#   VANTREL_BENCH_FILES=200 VANTREL_BENCH_EVENTS=1000 bench/archive_verify_bench.sh   # a quick look
#
# PostgreSQL runs in a throwaway cluster (see archive_bench_setup.sh); it is
# left out when the server's programs are not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
events=${VANTREL_BENCH_EVENTS:-10000}
bench_tag=verify-bench
bench_targets="vantrel_postgres make_archive_bench_files make_archive_bench_events"
. bench/archive_bench_setup.sh
events_maker=$PWD/$build/bench/make_archive_bench_events

show() {
  awk -v t="$1" 'BEGIN { split(t, s, " "); printf "%8.3f s   (processor %7.3f s)", s[1], s[2] + s[3] }'
}

echo "making $files files of $readings readings and an archive of them with $events events ..."
"$maker" "$work/files" "$files" "$readings" 20
"$vantrel" --archive "$work/a.sqlite3" archive import "$work/files" >/dev/null
"$events_maker" "$work/a.sqlite3" "$events" 20
# The events go in after the downloads here; where they stand in the chain
# does not change the work verify does.
"$vantrel" --archive "$work/a.sqlite3" archive verify >/dev/null || { echo "the bench archive does not verify"; exit 1; }
sync

echo "archive verify of $files entries and $events events (median of $runs, whole process):"
floor=$(for r in $(seq "$runs"); do seconds sh -c "find '$work/files' -type f -print0 | xargs -0 sha256sum"; done | median)
echo "  sha256sum of the files (floor)  $(show "$floor")"
sqlite=$(for r in $(seq "$runs"); do seconds "$vantrel" --archive "$work/a.sqlite3" archive verify; done | median)
echo "  SQLite                          $(show "$sqlite")"

if [ -n "$pg_bin" ]; then
  start_postgres
  pg_database verify_bench
  url=$(pg_url verify_bench)
  export VANTREL_POSTGRES_MODULE=${VANTREL_POSTGRES_MODULE:-$PWD/$build/src/libvantrel_postgres.so}
  "$vantrel" --archive "$url" archive import "$work/files" >/dev/null
  "$events_maker" "$url" "$events" 20
  pg=$(for r in $(seq "$runs"); do seconds "$vantrel" --archive "$url" archive verify; done | median)
  echo "  PostgreSQL                      $(show "$pg")"
fi
