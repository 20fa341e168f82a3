#!/bin/busybox sh
# /init of the test machine: loads the USB host and device controller modules,
# sets the clock, runs the checks and reports on the second serial port, then
# powers off. Kernel command line: usbvm.mode=gadgetfs|functionfs,
# usbvm.now=EPOCH-SECONDS, optionally usbvm.cue=CUE for the first logger.
/bin/busybox --install -s /bin
export PATH=/bin:/sbin LD_LIBRARY_PATH=/lib:/lib64
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /tmp /dev/shm

exec 3>/dev/ttyS1
stty -F /dev/ttyS1 raw -echo 2>/dev/null
say() { echo "$*" >&3; }
finish() {
    say "USBVM-DMESG-BEGIN"
    dmesg | grep -iE 'usb|converter|dummy|gadget|ffs' | tail -n 60 | sed 's/^/  /' >&3
    say "USBVM-DMESG-END"
    say "USBVM-UPTIME $(cut -d' ' -f1 /proc/uptime)"
    say "USBVM-EXIT $1"
    sync
    poweroff -f
}
arg() { sed -n "s/.*usbvm\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }

MODE=$(arg mode)
NOW=$(arg now)
CUE=$(arg cue)
say "USBVM-BOOTED uptime $(cut -d' ' -f1 /proc/uptime) kernel $(uname -r) mode $MODE"
# The simulated loggers' clocks are frozen at this moment; the computer's clock
# agrees so that date warnings read the same through USB and directly.
date -s "@$NOW" >/dev/null 2>&1 || { say "USBVM-ERROR cannot set the clock"; finish 10; }

# The host side with the serial driver that claims the logger's id, loaded
# first as a desktop would; full speed as the logger's chip. FunctionFS
# gadgets come from configfs, which serves one on each controller: two
# controllers carry two loggers at once.
DUMMY_OPTIONS=is_high_speed=0
[ "$MODE" = functionfs ] && DUMMY_OPTIONS="is_high_speed=0 num=2"
load() {
    for m in "$@"; do
        insmod "/lib/modules/$m.ko" $( [ "$m" = dummy_hcd ] && echo $DUMMY_OPTIONS ) ||
            { say "USBVM-ERROR insmod $m"; finish 10; }
    done
}
load usb-common usbcore usbserial cp210x udc-core dummy_hcd
case $MODE in
    gadgetfs) load gadgetfs ;;
    functionfs) load configfs libcomposite usb_f_fs ;;
    *) say "USBVM-ERROR unknown mode '$MODE'"; finish 10 ;;
esac

MODE=$MODE CUE=$CUE /bin/sh /checks.sh >&3 2>&1
finish $?
