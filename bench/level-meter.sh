#!/usr/bin/env bash
# The cost of a streaming level meter: the demo's Microphone page open against the desktop's own
# Qt volume control (pavucontrol-qt) showing the same recording device's meter, on a PulseAudio
# daemon of the script's own whose recording device carries the demo chip's IDs. Two tones a
# few hertz apart play into it, so that the level swells and falls three times a second. The
# programs run by turns, one at a time: each is started, shown its meter, left to settle for
# 3 s, and then its CPU time (utime + stime of all its threads) and its wake-ups (voluntary
# context switches of all its threads: a thread that slept and was woken) are taken over
# SECONDS. The median of the pairs' ratios is printed with its spread. Goals: median ratios of
# at most 1.0 for the CPU time and the wake-ups a second (the exit status says whether both are
# met). On an X server of its own (Xvfb).
# Usage: bench/level-meter.sh [BUILD_FOLDER] [PAIRS] [SECONDS]   (PAIRS at least 3, 5 and 60
# unless given)
set -euo pipefail
build="${1:-build}"
pairs="${2:-5}"
seconds="${3:-60}"
cpu_goal=1.0
wake_goal=1.0

missing=()
for need in Xvfb:xvfb xdotool:xdotool pavucontrol-qt:pavucontrol-qt pulseaudio:pulseaudio \
    pactl:pulseaudio-utils xwd:x11-apps; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "level-meter.sh needs the Debian packages: ${missing[*]}" >&2
    exit 2
fi
if [ ! -x "$build/bin/vocatra" ]; then
    echo "$build/bin/vocatra is missing: build it first (cmake --build $build)" >&2
    exit 2
fi
if [ "$pairs" -lt 3 ] || [ "$seconds" -lt 1 ]; then
    echo "PAIRS must be at least 3 and SECONDS at least 1" >&2
    exit 2
fi

# shellcheck source=bench/desktop-rig.sh
source "$(dirname "$0")/desktop-rig.sh"
start_desktop
# The chip's recording device hears the null sink, where 440 Hz and 443 Hz beat.
pactl load-module module-remap-source source_name=chipmic master=bench.monitor \
    "source_properties='device.vendor.id=d5f2 device.product.id=9001'" >/dev/null
pactl load-module module-sine sink=bench frequency=440 >/dev/null
pactl load-module module-sine sink=bench frequency=443 >/dev/null

# The voluntary context switches of all of the process's threads.
wakeups() {
    cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'
}

# The meter must really stream: pictures of the window a quarter second apart must differ.
check_streams() {
    local name="$1" window="$2" shots
    rm -f "$out"/shot-*.xwd
    for i in $(seq 4); do
        xwd -silent -id "$window" >"$out/shot-$i.xwd"
        sleep 0.25
    done
    shots="$(md5sum "$out"/shot-*.xwd | cut -d' ' -f1 | sort -u | wc -l)"
    if [ "$shots" -lt 2 ]; then
        echo "the $name level meter did not move (all pictures of 4 alike)" >&2
        return 1
    fi
}

# Starts one program showing its meter; its process ID is left in "$out/pid".
start_demo() {
    local window
    "$build/bin/vocatra" --demo >/dev/null 2>"$out/demo.log" &
    echo $! >"$out/pid"
    window="$(window_of "$(cat "$out/pid")")" || return 1
    IFS=, read -r _ left top width height <<<"$(skin_value PageMicUpImage)"
    read -r x y <<<"$(on_screen "$window" $((left + width / 2)) $((top + height / 2)))"
    # A click before the window takes input is lost: clicked again until the meter streams.
    for _ in $(seq 10); do
        xdotool mousemove --sync "$x" "$y" click 1
        sleep 1
        check_streams demo "$window" 2>/dev/null && xwd -silent -id "$window" >"$out/demo.xwd" &&
            return 0
    done
    check_streams demo "$window"
}
start_pavucontrol() {
    local window
    pavucontrol-qt --tab=4 >/dev/null 2>"$out/pavucontrol.log" &
    echo $! >"$out/pid"
    window="$(window_of "$(cat "$out/pid")")" || return 1
    sleep 1
    check_streams pavucontrol "$window"
    xwd -silent -id "$window" >"$out/pavucontrol.xwd"
}

# One turn: "CPU ms, wake-ups" over the measured seconds, left in "$out/turn".
turn() {
    local pid cpu woken status=0
    "start_$1" || status=$?
    pid="$(cat "$out/pid")"
    started+=("$pid")
    if [ "$status" -ne 0 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "$1 did not show its streaming meter; its last output:" >&2
        tail -n 20 "$out/$1.log" >&2
        exit 1
    fi
    sleep 2
    cpu="$(cpu_ms "$pid")"
    woken="$(wakeups "$pid")"
    sleep "$seconds"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$1 ended during the benchmark; its last output:" >&2
        tail -n 20 "$out/$1.log" >&2
        exit 1
    fi
    echo "$(($(cpu_ms "$pid") - cpu)) $(($(wakeups "$pid") - woken))" >"$out/turn"
    stop "$pid"
    unset 'started[${#started[@]}-1]'
}

: >"$out/pairs"
for pair in $(seq "$pairs"); do
    order="demo pavucontrol"
    ((pair % 2)) || order="pavucontrol demo"
    for program in $order; do
        turn "$program"
        if [ "$program" = demo ]; then
            v="$(cat "$out/turn")"
        else
            p="$(cat "$out/turn")"
        fi
    done
    echo "$v $p" >>"$out/pairs"
    echo "pair $pair: demo $v, pavucontrol-qt $p (CPU ms, wake-ups over $seconds s)"
done
if [ -n "${LEVEL_METER_PICTURES:-}" ]; then
    cp "$out"/*.xwd "$LEVEL_METER_PICTURES/"
fi

awk -v cpu_goal="$cpu_goal" -v wake_goal="$wake_goal" -v seconds="$seconds" '
    '"$pair_statistics"'
    {
        n++
        vc[n] = $1; vw[n] = $2; pc[n] = $3; pw[n] = $4
        cr[n] = $1 / ($3 > 0 ? $3 : 1); wr[n] = $2 / ($4 > 0 ? $4 : 1)
    }
    END {
        printf "demo Microphone page:   %.2f %% of one core, %.1f wake-ups a second (medians of %d turns of %d s)\n", median(vc, n) / seconds / 10, median(vw, n) / seconds, n, seconds
        printf "pavucontrol-qt meter:   %.2f %% of one core, %.1f wake-ups a second\n", median(pc, n) / seconds / 10, median(pw, n) / seconds
        woken = median(wr, n)
        printf "wake-up ratio:          median %.2f (%.2f to %.2f); goal: at most %.2f\n", woken, low(wr, n), high(wr, n), wake_goal
        ratio = median(cr, n)
        printf "CPU ratio:              median %.2f (%.2f to %.2f); goal: at most %.2f\n", ratio, low(cr, n), high(cr, n), cpu_goal
        exit !(ratio <= cpu_goal && woken <= wake_goal)
    }' "$out/pairs"
