#!/usr/bin/env bash
# A screen reader's view of the demo window: the program runs on an X server of its own with
# Qt's AT-SPI bridge, on a private session bus and accessibility bus, and the test reads the
# window's children, their names, roles and a slider's value from the accessibility bus, and
# steps the slider through its action.
#   atspi-check.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/../support/atspi-session.sh"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
start_session

DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" --demo >"$work/program.log" 2>&1 &
pids+=($!)

wait_for '[ -n "$(apps)" ]' "the program never showed on the accessibility bus"
app=$(apps | head -1)
window() { children_of "$app" /org/a11y/atspi/accessible/root | head -1; }
children() { children_of "$app" "$(window)"; }
wait_for '[ "$(children | wc -l)" -ge 20 ]' "the window lists no controls"

seen=""
slider=""
for child in $(children); do
    line="$(name "$app" "$child")|$(role "$app" "$child")"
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
