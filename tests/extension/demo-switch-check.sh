#!/usr/bin/env bash
# The demo gives way to the chip as a user takes up its offer: the demo runs on an X server of
# its own with Qt's AT-SPI bridge, a start for the chip makes it offer to switch, and the offer's
# button is pressed through the accessibility bus, as a screen reader presses it. The program
# must then run again in the same process for the chip (its trace shows the hidraw node) and
# end through --quit. Run by the end-to-end tests inside umockdev's emulation, whose chip the
# program sees.
#   demo-switch-check.sh PROGRAM TRACE
set -euo pipefail
program=$1
trace=$2

# Only the program is given the emulated devices; the buses and the X server need none.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
source "$(dirname "$0")/../support/atspi-session.sh"
start_session

run() {
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD=$preload \
        "$program" --verbose "$@"
}
run --demo --trace "$trace" 2>"$work/demo.log" &
demo=$!
pids+=($demo)
wait_for 'grep -q FirstPaint "$work/demo.log"' "the demo did not show: $(cat "$work/demo.log")"

run 2>"$work/second.log" || fail "the start for the chip failed: $(cat "$work/second.log")"
grep -q "offers to switch to the chip" "$work/second.log" ||
    fail "the start for the chip said: $(cat "$work/second.log")"

wait_for '[ -n "$(apps)" ]' "the demo never showed on the accessibility bus"
app=$(apps | head -1)
switch_button() {
    local window child part
    window=$(children_of "$app" /org/a11y/atspi/accessible/root | head -1)
    for child in $(children_of "$app" "$window"); do
        for part in $(children_of "$app" "$child"); do
            if [ "$(name "$app" "$part")|$(role "$app" "$part")" = "Switch to it|push button" ]; then
                echo "$part"
                return
            fi
        done
    done
}
wait_for '[ -n "$(switch_button)" ]' "the window offers no switch to the chip"
call "$app" "$(switch_button)" org.a11y.atspi.Action.DoAction 0 >/dev/null

wait_for 'grep -q "HID OPEN d5f2:9001 /dev/hidraw" "$trace"' \
    "the program did not start again for the chip: $(cat "$work/demo.log")"
kill -0 "$demo" 2>/dev/null || fail "the program ended instead of starting again"
LD_PRELOAD=$preload "$program" --quit || fail "--quit found no program for the chip"
status=0
wait "$demo" || status=$?
[ "$status" -eq 0 ] || fail "the program for the chip ended with $status: $(cat "$work/demo.log")"
echo "The demo gave way to the chip."
