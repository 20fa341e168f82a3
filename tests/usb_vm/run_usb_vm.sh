#!/usr/bin/env bash
# Runs the suite against a real kernel USB stack: boots a small Linux machine
# in QEMU whose dummy_hcd module is USB host and device controller at once,
# serves simulated loggers as USB devices through usb_gadget and checks that
# `vantrel --device usb` reads from them exactly what `--device sim:` reads.
#
#   run_usb_vm.sh gadgetfs|functionfs VANTREL USB_GADGET WORK_DIR
#
# VANTREL and USB_GADGET are the built programs; WORK_DIR receives the
# machine's initramfs and its logs. Exit status: 0 passed,
# 1 failed, 77 skipped (QEMU, the guest kernel or busybox cannot be had here).
#
# Environment:
#   VANTREL_USB_VM_CACHE  the guest kernel, busybox and the base initramfs
#                         (default ${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-usb-vm)
#   VANTREL_USB_VM_CUE    a cue for the first logger's gadget, such as
#                         corrupt:3:700 (the test must then fail)
#   VANTREL_USB_VM_TIMEOUT  seconds the machine may run (default 300)
#   VANTREL_USB_VM_NO_INSTALL  never run scripts/bootstrap
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
MODE=${1:-}
VANTREL=${2:-}
GADGET=${3:-}
WORK=${4:-}
case $MODE in gadgetfs|functionfs) ;; *) MODE= ;; esac
[ -n "$MODE" ] && [ -n "$WORK" ] || { echo "usage: $0 gadgetfs|functionfs VANTREL USB_GADGET WORK_DIR" >&2; exit 2; }
VANTREL=$(realpath "$VANTREL")
GADGET=$(realpath "$GADGET")
WORK=$(realpath -m "$WORK")
CACHE=${VANTREL_USB_VM_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/vantrel-usb-vm}
TIMEOUT=${VANTREL_USB_VM_TIMEOUT:-300}

log() { echo "usb-vm: $*" >&2; }
skip() { echo "usb-vm: SKIPPED: $*" >&2; exit 77; }

for f in "$VANTREL" "$GADGET"; do
    [ -x "$f" ] || { log "$f has not been built"; exit 1; }
done

# ---- QEMU on this machine -------------------------------------------------
if ! command -v qemu-system-x86_64 >/dev/null && [ -z "${VANTREL_USB_VM_NO_INSTALL:-}" ] &&
   { [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; }; then
    log "installing QEMU through scripts/bootstrap"
    "$ROOT/scripts/bootstrap" >&2 || true
fi
command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed (scripts/bootstrap installs it)"
[ "$(uname -m)" = x86_64 ] || skip "the guest kernel is for x86-64 machines"

# ---- the guest kernel, busybox and the base initramfs, cached -------------
# Debian packages unpacked, never installed; a lock keeps two runs from
# filling the cache at once.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
MODULES="usb-common usbcore usbserial cp210x udc-core dummy_hcd gadgetfs configfs libcomposite usb_f_fs"
# The cache names its kernel package and modules; another module list builds it again.
if [ "$(sed -n 2p "$CACHE/ready" 2>/dev/null)" != "$MODULES" ]; then
    log "fetching the guest kernel and busybox into $CACHE"
    rm -rf "$CACHE/debs" "$CACHE/kernel" "$CACHE/busybox" "$CACHE/base"
    mkdir -p "$CACHE/debs" "$CACHE/kernel" "$CACHE/busybox" "$CACHE/base/lib/modules"
    kpkg=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/.*Depends: \(linux-image-[0-9].*\)/\1/p' | head -n1)
    [ -n "$kpkg" ] || skip "apt knows no linux-image-amd64 package (run apt-get update)"
    (cd "$CACHE/debs" && apt-get download -q "$kpkg" busybox-static >/dev/null 2>"$CACHE/debs/apt.err") ||
        skip "apt-get download $kpkg busybox-static failed: $(tail -n 1 "$CACHE/debs/apt.err")"
    # Only the kernel image and the USB and configfs modules (the package is ~450 MB unpacked).
    dpkg-deb --fsys-tarfile "$CACHE"/debs/linux-image-*.deb |
        tar -x -C "$CACHE/kernel" --wildcards './boot/*' './lib/modules/*/kernel/drivers/usb/*' \
            './lib/modules/*/kernel/fs/configfs/*'
    dpkg-deb -x "$CACHE"/debs/busybox-static_*.deb "$CACHE/busybox"
    vmlinuz=$(ls "$CACHE"/kernel/boot/vmlinuz-* | head -n1)
    # TCG spends seconds in the compressed kernel's decompressor; the ELF image
    # inside boots directly through QEMU's PVH entry when the kernel has it.
    if grep -q '^CONFIG_PVH=y' "$CACHE"/kernel/boot/config-*; then
        offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n1 | cut -d: -f1 || true)
        if [ -n "$offset" ]; then
            tail -c +$((offset + 1)) "$vmlinuz" | xz -dc --single-stream > "$CACHE/vmlinux" 2>/dev/null || true
            [ "$(head -c 4 "$CACHE/vmlinux" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || rm -f "$CACHE/vmlinux"
        fi
    fi
    [ -s "$CACHE/vmlinux" ] || cp "$vmlinuz" "$CACHE/vmlinux"
    moddir=$(ls -d "$CACHE"/kernel/lib/modules/* | head -n1)
    for m in $MODULES; do
        f=$(find "$moddir" -name "$m.ko*" | head -n1)
        [ -n "$f" ] || { log "module $m is not in $kpkg"; exit 1; }
        case $f in
            *.ko) cp "$f" "$CACHE/base/lib/modules/$m.ko" ;;
            *.ko.xz) xz -dc "$f" > "$CACHE/base/lib/modules/$m.ko" ;;
            *) log "cannot unpack $f"; exit 1 ;;
        esac
    done
    mkdir -p "$CACHE/base/bin" "$CACHE/base/lib64"
    cp "$CACHE/busybox/bin/busybox" "$CACHE/base/bin/"
    (cd "$CACHE/base" && find . | "$CACHE/busybox/bin/busybox" cpio -o -H newc 2>/dev/null | gzip -1 > "$CACHE/base.cpio.gz")
    rm -rf "$CACHE/debs" "$CACHE/kernel" "$CACHE/base"
    printf '%s\n%s\n' "$kpkg" "$MODULES" > "$CACHE/ready"
fi
flock -u 9
BUSYBOX=$CACHE/busybox/bin/busybox

# ---- this build's programs: a second archive after the cached one ---------
rm -rf "$WORK"
mkdir -p "$WORK"/root/{bin,lib,lib64,dev,proc,sys,tmp}
cp "$VANTREL" "$GADGET" "$WORK/root/bin/"
cp "$HERE/guest_init.sh" "$WORK/root/init"
cp "$HERE/guest_checks.sh" "$WORK/root/checks.sh"
cp "$HERE/commands" "$WORK/root/commands"

# The loggers, and what vantrel reads from each through its state file: the
# reference for the same commands through USB. Their clocks stand still at the
# moment the machine's clock is set to; both run in UTC and the C locale.
export TZ=UTC LC_ALL=C
# An archive and an event spool of their own, fresh as the guest's: the user's
# archive on this computer neither shows in the references nor takes their downloads.
export XDG_DATA_HOME="$WORK/reference-home/data" XDG_STATE_HOME="$WORK/reference-home/state"
unset VANTREL_ARCHIVE
NOW=$(date +%s)
FROZEN=$(date -d "@$NOW" '+%Y-%m-%d %H:%M:%S')
mkdir -p "$WORK/root/loggers" "$WORK/reference-state"
new_logger() { # NAME TYPE SERIAL [sim new options]
    local name=$1 type=$2 serial=$3
    shift 3
    "$VANTREL" sim new "$WORK/root/loggers/$name.sim" --type "$type" --serial "$serial" --frozen-at "$FROZEN" "$@" \
        > /dev/null
    cp "$WORK/root/loggers/$name.sim" "$WORK/reference-state/$name.sim"
}
reference() { # NAME DIR LABEL ARGS...
    local name=$1 dir=$2 label=$3
    shift 3
    mkdir -p "$dir"
    # A command that fails is a reference too: its status is kept, not taken for the script's.
    (cd "$dir" || exit
     rc=0
     "$VANTREL" --device "sim:$WORK/reference-state/$name.sim" "$@" < /dev/null > "$label.out" 2> "$label.err" || rc=$?
     echo $rc > "$label.rc")
}
# One logger of each type group: one-byte readings in 64-byte blocks, two
# readings a sample, two-byte readings, and a carbon monoxide logger whose
# replies run on past what they announce (the chip's flush must drop the rest
# before the next command) and whose acknowledgements come after stray bytes;
# all logging since a while.
for logger in type1-temperature:1:100001:6h: type13-humidity:13:130013:2h: type5-scaled:5:50005:1d: \
              type9-carbon-monoxide:9:90009:3h:long-reply:100,stray-bytes:3,battery-low; do
    IFS=: read -r name type serial since faults <<< "$logger"
    new_logger "$name" "$type" "$serial" --interval 10 --logging-since "$since"
    for fault in ${faults//,/ }; do
        "$VANTREL" sim fault "$WORK/root/loggers/$name.sim" "$fault" > /dev/null
        "$VANTREL" sim fault "$WORK/reference-state/$name.sim" "$fault" > /dev/null
    done
    while read -r label args; do
        [[ $label == \#* || -z $label ]] && continue
        # shellcheck disable=SC2086 # the arguments are words
        reference "$name" "$WORK/root/ref/$name" "$label" $args
    done < "$HERE/commands"
done
new_logger unplug 5 500 --interval 10 --logging-since 1d
# Two loggers attached at once (FunctionFS only: one gadget on each of two
# controllers), and what vantrel gives for them through a folder of state
# files: the list, each one's status by serial number, each one's download.
mkdir -p "$WORK/root/rack" "$WORK/reference-rack" "$WORK/root/ref-rack"
for logger in rack-a:1:700001:5h rack-b:13:700002:3h; do
    IFS=: read -r name type serial since <<< "$logger"
    "$VANTREL" sim new "$WORK/root/rack/$name.sim" --type "$type" --serial "$serial" --frozen-at "$FROZEN" \
        --interval 10 --logging-since "$since" > /dev/null
    cp "$WORK/root/rack/$name.sim" "$WORK/reference-rack/$name.sim"
done
(cd "$WORK/root/ref-rack" &&
 "$VANTREL" --device "sim:$WORK/reference-rack" devices > devices.out &&
 for serial in 700001 700002; do
     "$VANTREL" --device "sim:$WORK/reference-rack" --serial $serial status > status-$serial.out &&
     "$VANTREL" --device "sim:$WORK/reference-rack" --serial $serial download -o single-$serial.csv --stop > /dev/null
 done) || { log "the reference of the two loggers failed"; exit 1; }
new_logger other-id 3 333
reference other-id "$WORK/root/ref-other-id" devices devices
reference other-id "$WORK/root/ref-other-id" status status
chmod 755 "$WORK/root/init" "$WORK/root/checks.sh"
for so in $(ldd "$VANTREL" "$GADGET" | awk '/=>/ && $3 ~ /^\// {print $3}' | sort -u); do
    cp -L "$so" "$WORK/root/lib/"
done
cp -L /lib64/ld-linux-x86-64.so.2 "$WORK/root/lib64/"
(cd "$WORK/root" && find . | "$BUSYBOX" cpio -o -H newc 2>/dev/null | gzip -1 > "$WORK/programs.cpio.gz")
cat "$CACHE/base.cpio.gz" "$WORK/programs.cpio.gz" > "$WORK/initrd.gz"

# ---- boot ----------------------------------------------------------------
# Software emulation: nested virtualisation, where it exists at all, has been
# slower here than TCG.
RESULT=$WORK/result.log
CONSOLE=$WORK/console.log
CMDLINE="console=ttyS0 quiet loglevel=4 panic=-1 usbvm.mode=$MODE usbvm.now=$NOW"
[ -n "${VANTREL_USB_VM_CUE:-}" ] && CMDLINE+=" usbvm.cue=$VANTREL_USB_VM_CUE"
log "booting ($MODE, kernel $(head -n 1 "$CACHE/ready"))"
t0=$(date +%s%N)
set +e
timeout "$TIMEOUT" qemu-system-x86_64 -accel tcg -cpu max -machine pc -m 512 -smp 1 -nodefaults \
    -display none -no-reboot -kernel "$CACHE/vmlinux" -initrd "$WORK/initrd.gz" -append "$CMDLINE" \
    -serial "file:$CONSOLE" -serial "file:$RESULT" 2>"$WORK/qemu.err"
qemu_status=$?
set -e
t1=$(date +%s%N)
tr -d '\r' < "$RESULT" > "$RESULT.txt" 2>/dev/null || true
if [ $qemu_status -ne 0 ] && ! grep -q '^USBVM-BOOTED' "$RESULT.txt" && [ $qemu_status -ne 124 ]; then
    skip "QEMU cannot run here: $(head -n 2 "$WORK/qemu.err" | tr '\n' ' ')"
fi
grep -E '^(CHECK|TIME|USBVM-(BOOTED|CHECKS|RESULT|ERROR|UPTIME))' "$RESULT.txt" >&2 || true
log "machine ran $(( (t1 - t0) / 1000000 )) ms from QEMU start to power-off (status $qemu_status)"

ok=1
[ $qemu_status -eq 0 ] || { log "FAIL: QEMU ended with status $qemu_status (124: timed out)"; ok=0; }
grep -qx 'USBVM-EXIT 0' "$RESULT.txt" || { log "FAIL: the checks did not pass"; ok=0; }
grep -qx 'USBVM-RESULT PASS' "$RESULT.txt" || ok=0
! grep -q '^CHECK FAIL' "$RESULT.txt" || ok=0
# Every scenario must have reported, so that a guest that stops early cannot pass.
for name in type1-temperature-endpoints type1-temperature-serial-driver-back type1-temperature-readings.csv \
            type13-humidity-readings.csv type5-scaled-readings.csv type9-carbon-monoxide-readings.csv unplug-no-file unplug-link-message other-id-found-with-usb-id; do
    grep -q "^CHECK ok $name" "$RESULT.txt" || { log "FAIL: no passing check $name"; ok=0; }
done
if [ "$MODE" = functionfs ]; then
    for name in rack-devices rack-needs-choice rack-status-700001 rack-status-700002 rack-all-700001 rack-all-700002 \
                rack-watch-left rack-watch-back; do
        grep -q "^CHECK ok $name" "$RESULT.txt" || { log "FAIL: no passing check $name"; ok=0; }
    done
fi
if [ $ok = 1 ]; then
    log "PASS ($MODE)"
    exit 0
fi
log "see $RESULT.txt and $CONSOLE"
cat "$RESULT.txt" >&2
exit 1
