#!/bin/busybox sh
# The checks inside the test machine. /loggers holds the simulated loggers'
# state files, /ref what vantrel gave for each through "--device sim:" before
# the machine started (the commands listed in /commands). Each logger is
# served over USB by usb_gadget and must give the same outputs, exit status
# and files through "--device usb". Prints "CHECK ok NAME" or
# "CHECK FAIL NAME: why" lines and ends with "USBVM-RESULT PASS" or
# "USBVM-RESULT FAIL"; MODE is gadgetfs or functionfs, CUE an optional cue for
# the first compared logger's gadget.
DEFAULT_ID=10c4:ea61
OTHER_ID=10c4:ea62
LINK_MESSAGE='communication with the logger failed'
FAILURES=0
GADGET_PID=
GADGET_LOG=
GADGET_COUNT=0

ok() { echo "CHECK ok $1"; }
fail() { echo "CHECK FAIL $1: $2"; FAILURES=$((FAILURES + 1)); }
check() { # NAME CONDITION-COMMAND...
    local what=$1; shift
    if "$@"; then ok "$what"; else fail "$what" "$*"; fi
}
uptime_now() { cut -d' ' -f1 /proc/uptime; }

# The device with this id in sysfs, or nothing.
usb_device() {
    for d in /sys/bus/usb/devices/*; do
        [ "$(cat "$d/idVendor" 2>/dev/null):$(cat "$d/idProduct" 2>/dev/null)" = "$1" ] && { echo "$d"; return 0; }
    done
    return 1
}

interface_driver() {
    local d=$(usb_device "$1")
    [ -n "$d" ] && basename "$(readlink "$d/$(basename "$d"):1.0/driver" 2>/dev/null)" 2>/dev/null
}

# Without udevd nobody announces a new device: libusb only finds what sysfs
# holds when the program starts, so wait for the device (and for the serial
# driver that claims the logger's id) before the first call.
wait_attached() { # ID WANT-DRIVER
    local i=0
    while [ $i -lt 400 ]; do
        if usb_device "$1" > /dev/null; then
            [ "$2" = no ] || [ -n "$(interface_driver "$1")" ] && return 0
        fi
        i=$((i + 1)); sleep 0.05
    done
    return 1
}

wait_detached() {
    local i=0
    while [ $i -lt 400 ] && usb_device "$1" > /dev/null; do i=$((i + 1)); sleep 0.05; done
    ! usb_device "$1" > /dev/null
}

FFS=/sys/kernel/config/usb_gadget/logger
# gadgetfs keeps the endpoint numbers it is given; FunctionFS on dummy_hcd
# moves bulk OUT to 2, which the backend must find in the descriptors.
ENDPOINTS="ep_01 ep_81 "
[ "$MODE" = functionfs ] && ENDPOINTS="ep_02 ep_81 "
if [ "$MODE" = gadgetfs ]; then
    mkdir -p /dev/gadget && mount -t gadgetfs gadgetfs /dev/gadget || { echo "USBVM-ERROR gadgetfs"; exit 11; }
else
    mount -t configfs none /sys/kernel/config || { echo "USBVM-ERROR configfs"; exit 11; }
    mkdir -p $FFS/strings/0x409 $FFS/configs/c.1 $FFS/functions/ffs.logger
    echo 0x0200 > $FFS/bcdUSB; echo 0x0100 > $FFS/bcdDevice; echo 64 > $FFS/bMaxPacketSize0
    echo 100 > $FFS/configs/c.1/MaxPower
    ln -s $FFS/functions/ffs.logger $FFS/configs/c.1/
    mkdir -p /dev/ffs-logger && mount -t functionfs logger /dev/ffs-logger || { echo "USBVM-ERROR functionfs"; exit 11; }
fi

# gadget_up STATE ID [CUE]: plugs a simulated logger in.
gadget_up() {
    GADGET_COUNT=$((GADGET_COUNT + 1))
    GADGET_LOG=/tmp/gadget.$GADGET_COUNT.log
    local cue=${3:+--cue $3}
    if [ "$MODE" = gadgetfs ]; then
        /bin/usb_gadget gadgetfs /dev/gadget "$1" --id "$2" $cue > "$GADGET_LOG" 2>&1 &
        GADGET_PID=$!
    else
        # configfs holds the device's ids and strings; the gadget serves the function.
        /bin/usb_gadget strings "$1" > /tmp/strings || return 1
        echo "0x${2%:*}" > $FFS/idVendor; echo "0x${2#*:}" > $FFS/idProduct
        sed -n 1p /tmp/strings > $FFS/strings/0x409/product
        sed -n 2p /tmp/strings > $FFS/strings/0x409/serialnumber
        /bin/usb_gadget functionfs /dev/ffs-logger "$1" $cue > "$GADGET_LOG" 2>&1 &
        GADGET_PID=$!
        local i=0
        while ! grep -q 'GADGET ready' "$GADGET_LOG" && [ $i -lt 100 ]; do i=$((i + 1)); sleep 0.05; done
        ls /sys/class/udc | head -n 1 > $FFS/UDC || return 1
    fi
    local want=yes
    [ "$2" = $DEFAULT_ID ] || want=no
    wait_attached "$2" $want
}

# gadget_down ID: unplugs it (if a cue has not done so already) and shows
# what the gadget saw, the chip's requests counted.
gadget_down() {
    kill "$GADGET_PID" 2>/dev/null
    wait "$GADGET_PID" 2>/dev/null
    [ "$MODE" = functionfs ] && echo "" > $FFS/UDC 2>/dev/null
    wait_detached "$1"
    echo "    $(grep -c 'GADGET vendor request' "$GADGET_LOG") vendor requests taken; other events:"
    grep -v 'GADGET vendor request' "$GADGET_LOG" | sed 's/^/    /'
}

# run DIR LABEL ARGS...: vantrel in DIR, its output kept as LABEL.out/.err/.rc.
run() {
    local dir=$1 label=$2
    shift 2
    (cd "$dir" && /bin/vantrel "$@" < /dev/null > "$label.out" 2> "$label.err"; echo $? > "$label.rc")
}

same() { cmp -s "$1" "$2"; }

# same_but_start REF OUT: the same settings block but for the start time and
# delay (bytes 18 to 27), which a set-up takes from each side's own clock: the
# reference's stands still, the machine's runs.
same_but_start() {
    [ -s "$1" ] && [ "$(wc -c < "$1")" = "$(wc -c < "$2")" ] || return 1
    cmp -l "$1" "$2" | awk '$1 < 19 || $1 > 28 { bad = 1 } END { exit bad }'
}

echo "USBVM-CHECKS-START $(uptime_now) mode $MODE"

# ---- each logger through USB gives what it gave through its state file ------
grep -v '^#' /commands > /tmp/commands
first=yes
for ref in /ref/*; do
    name=$(basename "$ref")
    out=/tmp/out/$name
    mkdir -p "$out"
    cue=
    [ $first = yes ] && cue=$CUE
    first=no
    if ! gadget_up /loggers/$name.sim $DEFAULT_ID "$cue"; then
        fail "$name-attached" "no device with $DEFAULT_ID"
        gadget_down $DEFAULT_ID
        continue
    fi
    driver=$(interface_driver $DEFAULT_ID)
    d=$(usb_device $DEFAULT_ID)
    endpoints=$(cd "$d/$(basename "$d"):1.0" && ls -d ep_* | tr '\n' ' ')
    check "$name-endpoints ($endpoints)" [ "$endpoints" = "$ENDPOINTS" ]
    t0=$(uptime_now)
    while read -r label args; do
        run "$out" "$label" --device usb $args
    done < /tmp/commands
    echo "TIME $name commands $t0 .. $(uptime_now)"
    after=$(interface_driver $DEFAULT_ID)
    check "$name-serial-driver-back ($driver before, $after after)" [ -n "$driver" -a "$after" = "$driver" ]
    gadget_down $DEFAULT_ID
    while read -r label args; do
        why=
        for ext in rc out err; do
            same "$out/$label.$ext" "$ref/$label.$ext" || { why="$ext differs"; break; }
        done
        if [ -z "$why" ]; then
            ok "$name-$label (exit $(cat "$out/$label.rc"))"
        else
            fail "$name-$label" "$why"
            diff "$ref/$label.$ext" "$out/$label.$ext" | head -n 8
        fi
    done < /tmp/commands
    for file in settings.bin readings.csv; do
        if same "$out/$file" "$ref/$file" && [ -s "$ref/$file" ]; then
            ok "$name-$file ($(wc -c < "$out/$file") bytes, byte for byte)"
        else
            fail "$name-$file" "differs from the reference"
            cmp "$ref/$file" "$out/$file"
        fi
    done
    if same_but_start "$ref/setup.bin" "$out/setup.bin"; then
        ok "$name-setup.bin (set up through USB as through its state file)"
    else
        fail "$name-setup.bin" "differs from the reference beyond the start time"
        cmp -l "$ref/setup.bin" "$out/setup.bin" | head -n 8
    fi
done

# ---- a logger pulled out in the middle of a download -------------------------
out=/tmp/out/unplug; mkdir -p $out
if gadget_up /loggers/unplug.sim $DEFAULT_ID unplug:3:5000; then
    run $out cut --device usb download -o cut.csv --stop
    wait_detached $DEFAULT_ID
    run $out gone --device usb devices
    check unplug-by-cue grep -q 'GADGET unplugged' "$GADGET_LOG"
    check unplug-fails [ "$(cat $out/cut.rc)" = 1 ]
    check unplug-link-message grep -qF "$LINK_MESSAGE" $out/cut.err
    check unplug-no-file [ "$(ls $out | tr '\n' ' ')" = "cut.err cut.out cut.rc gone.err gone.out gone.rc " ]
    check unplug-gone grep -qx 'No logger attached.' $out/gone.err
else
    fail unplug-attached "no device with $DEFAULT_ID"
fi
gadget_down $DEFAULT_ID

# ---- a logger with another id is left alone unless asked for ----------------
out=/tmp/out/other-id; mkdir -p $out
if gadget_up /loggers/other-id.sim $OTHER_ID; then
    run $out default --device usb devices
    run $out asked --device usb --usb-id $OTHER_ID devices
    run $out status --device usb --usb-id $OTHER_ID status
    check other-id-not-by-default grep -qx 'No logger attached.' $out/default.err
    check other-id-found-with-usb-id same $out/asked.out /ref-other-id/devices.out
    check other-id-status same $out/status.out /ref-other-id/status.out
else
    fail other-id-attached "no device with $OTHER_ID"
fi
gadget_down $OTHER_ID

# ---- two loggers at once, each on a controller of its own (FunctionFS) ------
# usb_count ID: how many devices with this id sysfs holds, each with its
# serial driver bound.
usb_count() {
    local n=0
    for d in /sys/bus/usb/devices/*; do
        [ "$(cat "$d/idVendor" 2>/dev/null):$(cat "$d/idProduct" 2>/dev/null)" = "$1" ] || continue
        [ -e "$d/$(basename "$d"):1.0/driver" ] && n=$((n + 1))
    done
    echo $n
}
wait_count() { # ID COUNT
    local i=0
    while [ $i -lt 400 ] && [ "$(usb_count "$1")" != "$2" ]; do i=$((i + 1)); sleep 0.05; done
    [ "$(usb_count "$1")" = "$2" ]
}
wait_lines() { # FILE PATTERN COUNT
    local i=0
    while [ $i -lt 200 ] && [ "$(grep -c "$2" "$1" 2>/dev/null)" -lt "$3" ]; do i=$((i + 1)); sleep 0.05; done
    [ "$(grep -c "$2" "$1" 2>/dev/null)" -ge "$3" ]
}
# rack_up N STATE: the Nth gadget, on the Nth controller.
rack_up() {
    local g=/sys/kernel/config/usb_gadget/rack$1
    mkdir -p $g/strings/0x409 $g/configs/c.1 $g/functions/ffs.rack$1
    echo 0x0200 > $g/bcdUSB; echo 0x0100 > $g/bcdDevice; echo 64 > $g/bMaxPacketSize0
    echo 100 > $g/configs/c.1/MaxPower
    ln -s $g/functions/ffs.rack$1 $g/configs/c.1/
    /bin/usb_gadget strings "$2" > /tmp/strings.rack$1 || return 1
    echo "0x${DEFAULT_ID%:*}" > $g/idVendor; echo "0x${DEFAULT_ID#*:}" > $g/idProduct
    sed -n 1p /tmp/strings.rack$1 > $g/strings/0x409/product
    sed -n 2p /tmp/strings.rack$1 > $g/strings/0x409/serialnumber
    mkdir -p /dev/ffs-rack$1 && mount -t functionfs rack$1 /dev/ffs-rack$1 || return 1
    /bin/usb_gadget functionfs /dev/ffs-rack$1 "$2" > /tmp/gadget.rack$1.log 2>&1 &
    local i=0
    while ! grep -q 'GADGET ready' /tmp/gadget.rack$1.log && [ $i -lt 100 ]; do i=$((i + 1)); sleep 0.05; done
    rack_plug $1
}
rack_plug() { ls /sys/class/udc | sed -n "${1}p" > /sys/kernel/config/usb_gadget/rack$1/UDC; }
rack_unplug() { echo "" > /sys/kernel/config/usb_gadget/rack$1/UDC; }
# The same lines whatever order the bus lists them in: without the index.
unindexed() { cut -f 2- "$1" | sort; }

if [ "$MODE" = functionfs ]; then
    out=/tmp/out/rack; mkdir -p $out/all
    if rack_up 1 /rack/rack-a.sim && rack_up 2 /rack/rack-b.sim && wait_count $DEFAULT_ID 2; then
        run $out devices --device usb devices
        check rack-devices [ "$(cat $out/devices.rc)" = 0 -a "$(unindexed $out/devices.out)" = "$(unindexed /ref-rack/devices.out)" ]
        run $out guess --device usb status
        refused() { [ "$(cat $out/guess.rc)" = 2 ] && grep -q 'choose one with --serial N' $out/guess.err; }
        check rack-needs-choice refused
        for serial in 700001 700002; do
            run $out status-$serial --device usb --serial $serial status
            check rack-status-$serial same $out/status-$serial.out /ref-rack/status-$serial.out
        done
        # Watching while the second logger is pulled out and plugged in again.
        /bin/vantrel --device usb devices --watch > $out/watch.out 2> $out/watch.err &
        watcher=$!
        wait_lines $out/watch.out '^arrived' 2
        rack_unplug 2
        wait_lines $out/watch.out '^left' 1
        wait_count $DEFAULT_ID 1
        rack_plug 2
        wait_lines $out/watch.out '^arrived' 3
        wait_count $DEFAULT_ID 2
        kill $watcher; wait $watcher 2>/dev/null
        sed 's/^/    watch: /' $out/watch.out
        check rack-watch-left grep -q "^left	[0-9]*	000700002	" $out/watch.out
        check rack-watch-back [ "$(grep -c "^arrived	[0-9]*	000700002	" $out/watch.out)" = 2 ]
        run $out all --device usb download --all -o all --stop
        check rack-all-status [ "$(cat $out/all.rc)" = 0 ]
        for serial in 700001 700002; do
            file=$(ls $out/all | grep "_000${serial}_")
            check rack-all-$serial same "$out/all/$file" /ref-rack/single-$serial.csv
        done
    else
        fail rack-attached "two devices with $DEFAULT_ID: $(usb_count $DEFAULT_ID)"
    fi
    sed 's/^/    gadget 1: /' /tmp/gadget.rack1.log 2>/dev/null | grep -v 'vendor request'
    sed 's/^/    gadget 2: /' /tmp/gadget.rack2.log 2>/dev/null | grep -v 'vendor request'
fi

echo "USBVM-CHECKS-END $(uptime_now)"
if [ $FAILURES = 0 ]; then
    echo "USBVM-RESULT PASS"
    exit 0
fi
echo "USBVM-RESULT FAIL ($FAILURES failed)"
exit 1
