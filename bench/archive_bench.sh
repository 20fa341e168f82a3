#!/usr/bin/env bash
# The download archive, whole processes: "vantrel archive import" of 2 000
# download files of 4 000 readings each into SQLite and into PostgreSQL (files
# per second, beside "cp -r" of the same files as the floor), and
# "vantrel archive list --serial N" among 20 000 downloads.
#
#   bench/archive_bench.sh                      # uses build/default
#   VANTREL_BENCH_BUILD=build/mine VANTREL_BENCH_RUNS=5 bench/archive_bench.sh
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
listed=${VANTREL_BENCH_LISTED:-20000}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vantrel make_archive_bench_files -j"$(nproc)" >/dev/null
vantrel=$PWD/$build/src/vantrel
maker=$PWD/$build/bench/make_archive_bench_files

work=$(mktemp -d /tmp/vantrel-archive-bench-XXXXXX)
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

# The run with the median wall-clock time of lines "wall user system".
median() { sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }
# "wall user system" seconds of one run of a command line, its output thrown away. On a
# busy machine the wall clock waits for the processor; user + system is the work done.
seconds() { local TIMEFORMAT='%R %U %S'; { time "$@" >/dev/null 2>&1; } 2>&1; }

echo "making $files files of $readings readings and $listed small files ..."
"$maker" "$work/import" "$files" "$readings" 20
"$maker" "$work/list" "$listed" 10 20
sync

pg_url=
if [ -n "$pg_bin" ]; then
  mkdir -p "$work/pg"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$work" "$work/pg"
  as_owner "$pg_bin/initdb" -D "$work/pg/data" -A trust -U "$pg_user" -E UTF8 --locale=C >/dev/null
  as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-c listen_addresses= -c unix_socket_directories=$work/pg" start >/dev/null
  pg_url() { echo "postgresql:///$1?host=$work/pg&user=$pg_user"; }
  createdb_() { "$pg_bin/psql" -q -h "$work/pg" -U "$pg_user" -d postgres -c "CREATE DATABASE $1" >/dev/null; }
  pg_url=yes
fi

rate() {
  awk -v n="$1" -v t="$2" 'BEGIN { split(t, s, " "); c = s[2] + s[3];
    printf "%8.3f s %7.0f files/s   (processor %6.3f s %7.0f files/s)", s[1], n / s[1], c, n / (c > 0 ? c : 1e-9) }'
}

copy=$(for r in $(seq "$runs"); do rm -rf "$work/copy"; sync; seconds cp -r "$work/import" "$work/copy"; done | median)
sqlite=$(for r in $(seq "$runs"); do rm -f "$work/a$r.sqlite3"*; seconds "$vantrel" --archive "$work/a$r.sqlite3" archive import "$work/import"; done | median)
echo "import of $files files of $readings readings (median of $runs, whole process):"
echo "  cp -r (floor)      $(rate "$files" "$copy")"
echo "  SQLite             $(rate "$files" "$sqlite")"
if [ -n "$pg_url" ]; then
  pg=$(for r in $(seq "$runs"); do createdb_ "import_$r"; seconds "$vantrel" --archive "$(pg_url "import_$r")" archive import "$work/import"; done | median)
  echo "  PostgreSQL         $(rate "$files" "$pg")"
fi

"$vantrel" --archive "$work/list.sqlite3" archive import "$work/list" >/dev/null
echo "archive list --serial 7 among $listed downloads (1 in 20 listed; median of 5, whole process):"
l=$(for r in 1 2 3 4 5; do seconds "$vantrel" --archive "$work/list.sqlite3" archive list --serial 7; done | median)
echo "  SQLite             $(rate 1 "$l" | cut -c1-10)   (processor $(echo "$l" | awk '{ printf "%.3f s", $2 + $3 }'))"
if [ -n "$pg_url" ]; then
  createdb_ list
  "$vantrel" --archive "$(pg_url list)" archive import "$work/list" >/dev/null
  l=$(for r in 1 2 3 4 5; do seconds "$vantrel" --archive "$(pg_url list)" archive list --serial 7; done | median)
  echo "  PostgreSQL         $(rate 1 "$l" | cut -c1-10)   (processor $(echo "$l" | awk '{ printf "%.3f s", $2 + $3 }'))"
fi
