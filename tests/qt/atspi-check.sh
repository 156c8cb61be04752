#!/usr/bin/env bash
# A screen reader's view of the demo window: the program runs on an X server of its own with
# Qt's AT-SPI bridge, on a private session bus and accessibility bus, and the test reads the
# window's children, their names, roles and a slider's value from the accessibility bus, and
# steps the slider through its action.
#   atspi-check.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # The program writes its last profile as it ends; the folders go only after that.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid"
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
DBUS_SESSION_BUS_PID=$(cat "$work/pid")
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
pids+=($!)

# Every wait is bounded: 100 tries of 0.1 s.
wait_for() {
    local i
    for i in $(seq 100); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    fail "$2"
}
a11y_address() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p"
}
wait_for '[ -n "$(a11y_address)" ]' "no accessibility bus"
wait_for '[ -s "$work/display" ]' "no X server"
address=$(a11y_address)
display=:$(cat "$work/display")

DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" --demo >"$work/program.log" 2>&1 &
pids+=($!)

call() {  # BUS-NAME PATH METHOD [ARGS...]
    gdbus call --address "$address" --dest "$1" --object-path "$2" --method "$3" "${@:4}"
}
paths() { grep -o "/org/a11y/atspi/accessible/[0-9a-z]*" || true; }
apps() {
    call org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
        org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'" || true
}
wait_for '[ -n "$(apps)" ]' "the program never showed on the accessibility bus"
app=$(apps | head -1)
window() {
    call "$app" /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible.GetChildren \
        2>/dev/null | paths | head -1
}
children() {
    call "$app" "$(window)" org.a11y.atspi.Accessible.GetChildren 2>/dev/null | paths
}
wait_for '[ "$(children | wc -l)" -ge 20 ]' "the window lists no controls"

name() {
    call "$app" "$1" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name |
        sed -n "s/^(<'\(.*\)'>,)$/\1/p"
}
role() {
    call "$app" "$1" org.a11y.atspi.Accessible.GetRoleName | sed -n "s/^('\(.*\)',)$/\1/p"
}
seen=""
slider=""
for child in $(children); do
    line="$(name "$child")|$(role "$child")"
    seen+="$line"$'\n'
    [ "$line" = "60 Hz|slider" ] && slider=$child
done

expected="Equalizer|page tab
Effects|page tab
Microphone|page tab
Virtual 7.1|page tab
LED lighting|push button
Equalizer|push button
3D sound|push button
Reset|push button
60 Hz|slider
300 Hz|slider
1.2 kHz|slider
3.6 kHz|slider
12 kHz|slider
Preset 1|radio button
Preset 2|radio button
Preset 3|radio button
Preset 4|radio button
LED light (lit while pressed)|push button
Save|push button
Load|push button
About|push button
Minimize|push button
Hide to the notification area|push button
"
if [ "$seen" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$seen") >&2 || true
    fail "the equalizer page reads differently"
fi
[ -n "$slider" ] || fail "no 60 Hz slider"
value() {
    call "$app" "$slider" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Value CurrentValue |
        sed -n "s/^(<\(.*\)>,)$/\1/p"
}
[ "$(value)" = "0.0" ] || fail "the 60 Hz slider reads '$(value)', not 0.0"
# The screen reader's "Increase" raises the band by one step, about 1 dB.
[ "$(call "$app" "$slider" org.a11y.atspi.Action.GetName 0)" = "('Increase',)" ] ||
    fail "the slider's first action is not Increase"
call "$app" "$slider" org.a11y.atspi.Action.DoAction 0 >/dev/null
[ "$(value)" = "1.0" ] || fail "after Increase the 60 Hz slider reads '$(value)', not 1.0"
echo "AT-SPI reads the equalizer page: $(echo -n "$seen" | wc -l) controls"
