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
# PostgreSQL runs in a throwaway cluster in a temporary folder (a Unix socket
# there, no TCP), owned by the "postgres" user when run as root, removed at the
# end; it is left out when the server's programs are not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-3}
files=${VANTREL_BENCH_FILES:-2000}
readings=${VANTREL_BENCH_READINGS:-4000}
events=${VANTREL_BENCH_EVENTS:-10000}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vantrel vantrel_postgres make_archive_bench_files make_archive_bench_events \
  -j"$(nproc)" >/dev/null
vantrel=$PWD/$build/src/vantrel
maker=$PWD/$build/bench/make_archive_bench_files
events_maker=$PWD/$build/bench/make_archive_bench_events

work=$(mktemp -d /tmp/vantrel-verify-bench-XXXXXX)
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
pg_user=$(id -un)
[ "$(id -u)" -ne 0 ] || pg_user=postgres
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  if [ -f "$work/pg/data/postmaster.pid" ]; then
    as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { local TIMEFORMAT='%R %U %S'; { time "$@" >/dev/null 2>&1; } 2>&1; }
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
  mkdir -p "$work/pg"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$work" "$work/pg"
  as_owner "$pg_bin/initdb" -D "$work/pg/data" -A trust -U "$pg_user" -E UTF8 --locale=C >/dev/null
  as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-c listen_addresses= -c unix_socket_directories=$work/pg" start >/dev/null
  "$pg_bin/psql" -q -h "$work/pg" -U "$pg_user" -d postgres -c "CREATE DATABASE verify_bench" >/dev/null
  url="postgresql:///verify_bench?host=$work/pg&user=$pg_user"
  export VANTREL_POSTGRES_MODULE=${VANTREL_POSTGRES_MODULE:-$PWD/$build/src/libvantrel_postgres.so}
  "$vantrel" --archive "$url" archive import "$work/files" >/dev/null
  "$events_maker" "$url" "$events" 20
  pg=$(for r in $(seq "$runs"); do seconds "$vantrel" --archive "$url" archive verify; done | median)
  echo "  PostgreSQL                      $(show "$pg")"
fi
