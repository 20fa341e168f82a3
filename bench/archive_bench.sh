#!/usr/bin/env bash
# The download archive, whole processes: "vantrel archive import" of 2 000
# download files of 4 000 readings each into SQLite and into PostgreSQL (files
# per second, beside "cp -r" of the same files as the floor), and
# "vantrel archive list --serial N" among 20 000 downloads.
#
#   bench/archive_bench.sh                      # uses build/default
#   VANTREL_BENCH_BUILD=build/mine VANTREL_BENCH_RUNS=5 bench/archive_bench.sh
#
# PostgreSQL runs in a throwaway cluster (see archive_bench_setup.sh); it is
# left out when the server's programs are not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
listed=${VANTREL_BENCH_LISTED:-20000}
bench_tag=archive-bench
bench_targets=make_archive_bench_files
. bench/archive_bench_setup.sh

echo "making $files files of $readings readings and $listed small files ..."
"$maker" "$work/import" "$files" "$readings" 20
"$maker" "$work/list" "$listed" 10 20
sync

[ -z "$pg_bin" ] || start_postgres

rate() {
  awk -v n="$1" -v t="$2" 'BEGIN { split(t, s, " "); c = s[2] + s[3];
    printf "%8.3f s %7.0f files/s   (processor %6.3f s %7.0f files/s)", s[1], n / s[1], c, n / (c > 0 ? c : 1e-9) }'
}

copy=$(for r in $(seq "$runs"); do rm -rf "$work/copy"; sync; seconds cp -r "$work/import" "$work/copy"; done | median)
sqlite=$(for r in $(seq "$runs"); do rm -f "$work/a$r.sqlite3"*; seconds "$vantrel" --archive "$work/a$r.sqlite3" archive import "$work/import"; done | median)
echo "import of $files files of $readings readings (median of $runs, whole process):"
echo "  cp -r (floor)      $(rate "$files" "$copy")"
echo "  SQLite             $(rate "$files" "$sqlite")"
if [ -n "$pg_bin" ]; then
  pg=$(for r in $(seq "$runs"); do pg_database "import_$r"; seconds "$vantrel" --archive "$(pg_url "import_$r")" archive import "$work/import"; done | median)
  echo "  PostgreSQL         $(rate "$files" "$pg")"
fi

"$vantrel" --archive "$work/list.sqlite3" archive import "$work/list" >/dev/null
echo "archive list --serial 7 among $listed downloads (1 in 20 listed; median of 5, whole process):"
l=$(for r in 1 2 3 4 5; do seconds "$vantrel" --archive "$work/list.sqlite3" archive list --serial 7; done | median)
echo "  SQLite             $(rate 1 "$l" | cut -c1-10)   (processor $(echo "$l" | awk '{ printf "%.3f s", $2 + $3 }'))"
if [ -n "$pg_bin" ]; then
  pg_database list
  "$vantrel" --archive "$(pg_url list)" archive import "$work/list" >/dev/null
  l=$(for r in 1 2 3 4 5; do seconds "$vantrel" --archive "$(pg_url list)" archive list --serial 7; done | median)
  echo "  PostgreSQL         $(rate 1 "$l" | cut -c1-10)   (processor $(echo "$l" | awk '{ printf "%.3f s", $2 + $3 }'))"
fi
