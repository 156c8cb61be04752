#!/usr/bin/env bash
# A screen reader's view of the demo window: the program runs on an X server of its own with
# Qt's AT-SPI bridge, on a private session bus and accessibility bus, and the test reads the
# window's children, their names, roles, texts and values from the accessibility bus, acts
# through their actions and hears the changes announced.
#   atspi-check.sh PROGRAM LISTENER
set -euo pipefail
program=$1
listener=$2
source "$(dirname "$0")/../support/atspi-session.sh"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
start_session

# The listener registers before the program starts, so that the program sends its events.
"$listener" "$address" >"$work/heard" 2>&1 &
pids+=($!)
wait_for 'grep -q "^ready$" "$work/heard"' "the listener never registered for events"

DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" --demo >"$work/program.log" 2>&1 &
pids+=($!)

wait_for '[ -n "$(apps)" ]' "the program never showed on the accessibility bus"
app=$(apps | head -1)
window() { children_of "$app" /org/a11y/atspi/accessible/root | head -1; }
children() { children_of "$app" "$(window)"; }
wait_for '[ "$(children | wc -l)" -ge 20 ]' "the window lists no controls"

# The path of the shown child with a name and role.
child() {  # NAME ROLE
    local each
    for each in $(children); do
        if [ "$(name "$app" "$each")|$(role "$app" "$each")" = "$1|$2" ]; then
            echo "$each"
            return
        fi
    done
    fail "no $2 named $1"
}
get() {  # PATH INTERFACE PROPERTY
    call "$app" "$1" org.freedesktop.DBus.Properties.Get "$2" "$3" | sed -n "s/^(<\(.*\)>,)$/\1/p"
}
text() { call "$app" "$1" org.a11y.atspi.Text.GetText 0 -- -1 | sed -n "s/^('\(.*\)',)$/\1/p"; }
act() { call "$app" "$1" org.a11y.atspi.Action.DoAction "$2" >/dev/null; }

seen=""
for each in $(children); do
    seen+="$(name "$app" "$each")|$(role "$app" "$each")"$'\n'
done
expected="Headset status|label
Active preset|label
Equalizer|page tab
Effects|page tab
Microphone|page tab
Virtual 7.1|page tab
LED lighting|push button
Equalizer|check box
3D sound|check box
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

# The readouts say what the window shows.
while IFS='|' read -r readout said; do
    [ "$(text "$(child "$readout" label)")" = "$said" ] || fail "$readout does not read '$said'"
done <<'READOUTS'
Headset status|Headset connected
Active preset|Preset 1
READOUTS
[ "$(get "$(child Equalizer "check box")" org.a11y.atspi.Accessible Description)" = \
    "'Equalizer on or off'" ] || fail "the Equalizer switch is not described"

slider=$(child "60 Hz" slider)
value() { get "$slider" org.a11y.atspi.Value CurrentValue; }
[ "$(value)" = "0.0" ] || fail "the 60 Hz slider reads '$(value)', not 0.0"
# The screen reader's "Increase" raises the band by one step, about 1 dB.
[ "$(call "$app" "$slider" org.a11y.atspi.Action.GetName 0)" = "('Increase',)" ] ||
    fail "the slider's first action is not Increase"
act "$slider" 0
[ "$(value)" = "1.0" ] || fail "after Increase the 60 Hz slider reads '$(value)', not 1.0"

# Choosing a preset is announced on the preset's readout.
preset=$(child "Active preset" label)
act "$(child "Preset 2" "radio button")" 0
wait_for 'grep -q "^$preset|TextChanged|insert|Preset 2$" "$work/heard"' \
    "the new preset was not announced"
[ "$(text "$preset")" = "Preset 2" ] || fail "the preset's readout reads '$(text "$preset")'"

# The microphone page shows the level.
act "$(child Microphone "page tab")" 0
level=$(child "Microphone level" "progress bar")
[ "$(get "$level" org.a11y.atspi.Value CurrentValue)" = "0.0" ] ||
    fail "the silent microphone's level reads $(get "$level" org.a11y.atspi.Value CurrentValue)"
echo "AT-SPI reads the equalizer page: $(echo -n "$seen" | wc -l) items"
