#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root
# with dpkg -x, and checks that every file is where Debian expects it, nothing
# else is there, the maintainer scripts and dependencies are in place, and the
# unpacked programs run.
# usage: check_package.sh BUILD_DIR SCRATCH_DIR VERSION LIBDIR
set -uo pipefail
build_dir=$1 scratch=$2 version=$3 libdir=$4

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed"
    exit 77
  fi
done

failed=0
fail() { echo "FAIL: $*"; failed=1; }

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/control"
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack did not build the package"
  exit 1
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for library in libc6 libusb-1.0-0 libqt6widgets6 libqt6printsupport6 libxlsxwriter; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb --control "$deb" "$scratch/control"
for script in postinst postrm; do
  [ -x "$scratch/control/$script" ] || fail "maintainer script $script is missing or not executable"
  grep -q 'udevadm control --reload-rules' "$scratch/control/$script" || fail "$script does not reload the udev rules"
  sh -n "$scratch/control/$script" || fail "$script is not a valid shell script"
done

dpkg -x "$deb" "$scratch/root"
expected=$(sort <<'LIST'
./usr/bin/VantrelGraph
./usr/bin/VantrelUSB
./usr/bin/vantrel
./usr/lib/udev/rules.d/60-vantrel-logger.rules
./usr/share/applications/vantrel-graph.desktop
./usr/share/applications/vantrel-usb.desktop
./usr/share/bash-completion/completions/vantrel
./usr/share/doc/vantrel/changelog.gz
./usr/share/doc/vantrel/copyright
./usr/share/doc/vantrel/manual.html
./usr/share/icons/hicolor/scalable/apps/vantrel-graph.svg
./usr/share/icons/hicolor/scalable/apps/vantrel-usb.svg
./usr/share/man/man1/VantrelGraph.1.gz
./usr/share/man/man1/VantrelUSB.1.gz
./usr/share/man/man1/vantrel.1.gz
./usr/share/metainfo/com.quillondevices.VantrelGraph.metainfo.xml
./usr/share/metainfo/com.quillondevices.VantrelUSB.metainfo.xml
LIST
)
# The PostgreSQL store's module, in a folder of the package's own.
module=./usr/$libdir/vantrel/libvantrel_postgres.so
expected=$(sort <<<"$expected
$module")
actual=$(cd "$scratch/root" && find . ! -type d | sort)
if [ "$actual" != "$expected" ]; then
  fail "the package's files differ from the expected ones (< expected, > in the package):"
  diff <(echo "$expected") <(echo "$actual")
fi

# Owner root, directories 0755, programs 0755, other files 0644.
while read -r mode owner path; do
  case "$path" in
    */) want=drwxr-xr-x ;;
    ./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
done < <(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}')

for page in "$scratch"/root/usr/share/man/man1/*.gz "$scratch/root/usr/share/doc/vantrel/changelog.gz"; do
  gzip -t "$page" 2>/dev/null || fail "$page is not a valid gzip file"
done
for program in vantrel VantrelUSB VantrelGraph; do
  if file "$scratch/root/usr/bin/$program" 2>/dev/null | grep -q 'not stripped'; then
    fail "$program is not stripped"
  fi
  # A run path would have the loader look for libraries beside the program.
  if readelf -d "$scratch/root/usr/bin/$program" 2>/dev/null | grep -q -E 'RPATH|RUNPATH'; then
    fail "$program carries a library run path"
  fi
done
# The PostgreSQL client library (and what it brings) is loaded with the module,
# only when an archive on a server is named.
for program in vantrel VantrelUSB VantrelGraph; do
  if readelf -d "$scratch/root/usr/bin/$program" 2>/dev/null | grep -q 'NEEDED.*libpq'; then
    fail "$program loads the PostgreSQL client library at start"
  fi
done
readelf -d "$scratch/root/$module" 2>/dev/null | grep -q 'NEEDED.*libpq' ||
  fail "$module does not name the PostgreSQL client library"
if readelf -d "$scratch/root/$module" 2>/dev/null | grep -q -E 'RPATH|RUNPATH'; then
  fail "$module carries a library run path"
fi
grep -q 'TAG+="uaccess"' "$scratch/root/usr/lib/udev/rules.d/60-vantrel-logger.rules" ||
  fail "the udev rule does not give the logged-in user access"

# The unpacked programs run from where they landed.
out=$("$scratch/root/usr/bin/vantrel" --version 2>/dev/null)
[ "$out" = "vantrel $version" ] || fail "vantrel --version said '$out'"
out=$("$scratch/root/usr/bin/VantrelGraph" --version 2>/dev/null)
[ "$out" = "VantrelGraph $version" ] || fail "VantrelGraph --version said '$out'"

# The unpacked tool finds the module where it landed: a server out of reach
# (port 1 takes no connection) is the client library's error, not a missing module.
out=$(VANTREL_POSTGRES_MODULE= "$scratch/root/usr/bin/vantrel" \
  --archive 'postgresql://127.0.0.1:1/archive?connect_timeout=2' archive list 2>&1)
if grep -q 'need the module' <<<"$out"; then
  fail "vantrel did not find the PostgreSQL module: $out"
fi

# Desktop files, icons and metadata agree with each other once installed.
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli validate-tree found problems"
fi

[ $failed -eq 0 ] && echo "the package is complete"
exit $failed
