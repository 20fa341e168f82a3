# The set-up the archive benchmarks share (archive_bench.sh,
# archive_verify_bench.sh), sourced by them from the source tree's root: the
# build and its programs, a temporary folder removed at the end, the timing
# functions, and PostgreSQL in a throwaway cluster in that folder (a Unix socket
# there, no TCP), owned by the "postgres" user when run as root.
#
# Before sourcing, the script sets bench_tag (the temporary folder's name) and
# bench_targets (what to build besides vantrel). After it: build, runs, files,
# readings, vantrel, maker (make_archive_bench_files), work.

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-3}
files=${VANTREL_BENCH_FILES:-2000}
readings=${VANTREL_BENCH_READINGS:-4000}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# shellcheck disable=SC2086 # bench_targets is a list of names
cmake --build "$build" --target vantrel $bench_targets -j"$(nproc)" >/dev/null
vantrel=$PWD/$build/src/vantrel
maker=$PWD/$build/bench/make_archive_bench_files

work=$(mktemp -d "/tmp/vantrel-$bench_tag-XXXXXX")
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

# Starts the throwaway cluster (when pg_bin is set: the server's programs are
# installed). Then pg_database NAME makes a database and pg_url NAME is its
# address.
start_postgres() {
  mkdir -p "$work/pg"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$work" "$work/pg"
  as_owner "$pg_bin/initdb" -D "$work/pg/data" -A trust -U "$pg_user" -E UTF8 --locale=C >/dev/null
  as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-c listen_addresses= -c unix_socket_directories=$work/pg" start >/dev/null
}
pg_database() { "$pg_bin/psql" -q -h "$work/pg" -U "$pg_user" -d postgres -c "CREATE DATABASE $1" >/dev/null; }
pg_url() { echo "postgresql:///$1?host=$work/pg&user=$pg_user"; }
