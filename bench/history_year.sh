# Sourced by the history benchmarks (compare_history.sh and
# compare_history_window.sh) from the source tree's root: builds the programs,
# makes a year of one logger (serial number 777) at a 10-minute interval in a
# temporary folder removed at the end, as 52 weekly downloads week01.txt ...
# week52.txt (every week a log of its own, begun where the last ended) imported
# into an archive of their own and as one file year.txt of the same readings,
# and gives time_pair.
#
# After it: graph, tool, work; time_pair A... -- B... prints the median
# wall-clock and processor (user + system) milliseconds of VANTREL_BENCH_RUNS
# (default 5) whole runs of each command, without a display.

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}
# The shell's clock writes its fraction with the locale's decimal point.
export LC_ALL=C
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
# The program's settings (recent files, window, printer) stay out of the user's.
export XDG_CONFIG_HOME="$work/config"

make_history_year() {
  awk -v dir="$1" 'BEGIN {
    header = "Freezer,Time,Celsius(\260C),High Alarm,Low Alarm,Serial Number"
    whole = dir "/year.txt"
    printf "%s\r\n", header > whole
    t = mktime("2026 01 05 09 00 00"); n = 0
    for (w = 0; w < 52; w++) {
      f = sprintf("%s/week%02d.txt", dir, w + 1)
      printf "%s\r\n", header > f
      for (k = 0; k < 1008; k++) {
        v = -20 + 2 * sin((n + k) / 40)
        line = sprintf("%s,%.1f,-15.0,-25.0", strftime("%m/%d/%Y %H:%M:%S", t + k * 600), v)
        printf "%d,%s%s\r\n", k + 1, line, (k == 0 ? ",000000777" : "") > f
        printf "%d,%s%s\r\n", n + k + 1, line, (n + k == 0 ? ",000000777" : "") > whole
      }
      close(f)
      n += 1008; t += 1008 * 600
    }
    close(whole)
  }'
}

make_history_year "$work"
"$tool" archive import "$work"/week*.txt >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of COMMAND...: appends its wall-clock and processor milliseconds to
# the arrays named WALLS and CPUS. The wall-clock time comes from the shell's
# clock (microseconds); time(1) gives it in hundredths, too coarse beside a
# tenth of a second.
time_once() {
  local -n walls_=$1 cpus_=$2
  shift 2
  local started=$EPOCHREALTIME
  if ! env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >"$work/out" 2>&1; then
    echo "failed: $*" >&2
    cat "$work/out" >&2
    exit 1
  fi
  walls_+=("$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')")
  cpus_+=("$(awk 'END { printf "%d", ($2 + $3) * 1000 }' "$work/time")")
}

# time_pair A... -- B...: the two commands by turns, runs times each, so that
# whatever the machine drifts through falls on both alike; prints
# "WALL_A CPU_A WALL_B CPU_B", the medians.
time_pair() {
  local first=() i
  while [ "$1" != -- ]; do first+=("$1"); shift; done
  shift
  local wallsA=() cpusA=() wallsB=() cpusB=()
  for ((i = 0; i < runs; i++)); do
    time_once wallsA cpusA "${first[@]}"
    time_once wallsB cpusB "$@"
  done
  echo "$(printf '%s\n' "${wallsA[@]}" | median) $(printf '%s\n' "${cpusA[@]}" | median)" \
       "$(printf '%s\n' "${wallsB[@]}" | median) $(printf '%s\n' "${cpusB[@]}" | median)"
}
