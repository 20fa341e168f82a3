#!/usr/bin/env bash
# The desktop programs answer the command line as the tool does, without a
# window or a display: --help prints the usage on standard output and exits 0,
# --version prints "PROGRAM VERSION", and a wrong command line exits 2 with the
# usage on standard error.
# usage: check_program_options.sh VERSION VANTREL_USB VANTREL_GRAPH
set -uo pipefail
version=$1
shift

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for program in "$@"; do
  name=$(basename "$program")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2>/dev/null)
  [ $? -eq 0 ] || fail "$name --help did not exit with status 0"
  grep -qi "^usage: .*$name" <<<"$out" || fail "$name --help printed no usage: $out"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>/dev/null)
  [ $? -eq 0 ] || fail "$name --version did not exit with status 0"
  [ "$out" = "$name $version" ] || fail "$name --version said '$out'"
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" --bogus 2>&1 >/dev/null)
  status=$?
  [ $status -eq 2 ] || fail "$name --bogus exited with status $status, not 2"
  grep -q "bogus" <<<"$err" || fail "$name --bogus did not name the option: $err"
  grep -qi "usage: .*$name" <<<"$err" || fail "$name --bogus printed no usage: $err"
done

exit $failed
