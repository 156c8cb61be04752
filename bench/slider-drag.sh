#!/usr/bin/env bash
# The CPU cost of dragging a slider: the demo's 60 Hz equalizer slider against the volume slider
# of a desktop volume control (pavucontrol, on a null sink of a PulseAudio daemon of the
# script's own, its level meters off so that only the slider is measured). Each drag presses
# on the knob, moves the pointer up and down (left and right) the travel 125 times a second for
# 10 s and releases. Each program's CPU time (utime + stime of all its threads) and context
# switches are taken over the drag; the two are dragged by turns over PAIRS pairs, and the
# median of the pairs' ratios is printed with its spread. Goal: a median CPU ratio of at most
# 1.3 (the exit status says whether it is met). On an X server of its own (Xvfb).
# Usage: bench/slider-drag.sh [BUILD_FOLDER] [PAIRS]   (PAIRS at least 5, 7 unless given)
set -euo pipefail
build="${1:-build}"
pairs="${2:-7}"
goal=1.3
events=1250 # 10 s at 125 a second
rate=125

missing=()
for need in Xvfb:xvfb xdotool:xdotool pavucontrol:pavucontrol pulseaudio:pulseaudio \
    pactl:pulseaudio-utils xwd:x11-apps convert:imagemagick; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "slider-drag.sh needs the Debian packages: ${missing[*]}" >&2
    exit 2
fi
if [ ! -x "$build/bin/vocatra" ] || [ ! -x "$build/bin/pointer-drag" ]; then
    echo "$build/bin/vocatra or pointer-drag is missing: build it first (cmake --build $build)" >&2
    exit 2
fi
if [ "$pairs" -lt 5 ]; then
    echo "PAIRS must be at least 5" >&2
    exit 2
fi

out="$(mktemp -d)"
started=()
# shellcheck source=bench/bounded-processes.sh
source "$(dirname "$0")/bounded-processes.sh"
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        stop "${started[i]}"
    done
    rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 700 "$out/run"
mkdir "$out/config"
export XDG_RUNTIME_DIR="$out/run" HOME="$out" XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache"
export PULSE_RUNTIME_PATH="$out/run/pulse" PULSE_SERVER="unix:$out/run/pulse/native"
export PULSE_CLIENTCONFIG="$out/client.conf"
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
printf '[window]\nshowVolumeMeters=false\n' >"$out/config/pavucontrol.ini"

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths="$1"
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

if ! start_x_server "$out"; then
    echo "Xvfb did not start within 5 s" >&2
    exit 1
fi
started+=("$x_server")

pulseaudio -n --system=no --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no --realtime=no --high-priority=no \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=bench" 2>"$out/pulseaudio.log" &
started+=($!)
if ! wait_for 100 pactl get-sink-volume bench >/dev/null 2>&1; then
    echo "the PulseAudio daemon did not start within 10 s:" >&2
    cat "$out/pulseaudio.log" >&2
    exit 1
fi

# The program's visible top-level window, waited for up to 30 s.
window_of() {
    local id
    for _ in $(seq 300); do
        id="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1)" || true
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    echo "no window of process $1 within 30 s" >&2
    return 1
}

QT_QPA_PLATFORM=xcb "$build/bin/vocatra" --demo 2>"$out/demo.log" &
vocatra=$!
started+=("$vocatra")
pavucontrol --tab=3 2>"$out/pavucontrol.log" &
pavucontrol=$!
started+=("$pavucontrol")
vocatra_window="$(window_of "$vocatra")"
pavucontrol_window="$(window_of "$pavucontrol")"
# Side by side on the screen, no window manager to move them.
xdotool windowmove --sync "$vocatra_window" 0 0
xdotool windowmove --sync "$pavucontrol_window" 1000 0

# The window's picture, one "x y r g b" line a pixel of the rows given ("y0-y1").
pixels() {
    local window="$1" rows="$2"
    local top="${rows%-*}" height=$((${rows#*-} - ${rows%-*} + 1))
    xwd -silent -id "$window" | convert xwd:- -crop "x${height}+0+${top}" +repage -depth 8 txt:- |
        awk -v top="$top" -F'[,: ()]+' 'NR > 1 { print $1, $2 + top, $3, $4, $5 }'
}

# "x y" on the screen of a point in the window.
on_screen() {
    local place
    place="$(xdotool getwindowgeometry --shell "$1")"
    echo "$(($(grep '^X=' <<<"$place" | cut -d= -f2) + $2))" \
        "$(($(grep '^Y=' <<<"$place" | cut -d= -f2) + $3))"
}

# "x y" of the demo's 60 Hz knob on the screen and its travel, from the skin the demo shows.
skin_value() {
    grep -m1 "^$1=" "$build/bin/Skin/Studio Dark/SkinSetting.ini" | tr -d '\r' | cut -d= -f2
}
IFS=, read -r _ knob_left knob_top knob_width knob_height _ <<<"$(skin_value EQ60HzSliderImage)"
IFS=, read -r _ travel _ <<<"$(skin_value EQSlider)"
vocatra_knob="$(on_screen "$vocatra_window" $((knob_left + knob_width / 2)) $((knob_top + knob_height / 2)))"
vocatra_reach=$((travel / 2 - 6))

# pavucontrol's volume slider: the row with the longest run of the theme's fill colour,
# which runs from the trough's left end to the knob; "start end y", once the sink is shown.
volume_fill() {
    pixels "$pavucontrol_window" 40-300 | awk '
        $3 == 53 && $4 == 132 && $5 == 228 {
            if ($2 != y || $1 != last + 1) { y = $2; start = $1 }
            last = $1
            if (last - start > best) { best = last - start; bs = start; be = last; by = y }
        }
        END { if (best > 50) print bs, be, by; else exit 1 }'
}
if ! fill="$(wait_for 100 volume_fill)"; then
    echo "pavucontrol's volume slider was not found in its window (another theme?)" >&2
    exit 1
fi
read -r fill_start fill_end fill_y <<<"$fill"
pavucontrol_knob="$(on_screen "$pavucontrol_window" $((fill_end + 9)) "$fill_y")"
pavucontrol_reach=$(((fill_end - fill_start) * 45 / 100))

# A drag of $4 events: press on the knob at "$1", move along the axis $2 (x or y) $3 pixels
# to either side of it, a full sweep a second, and release; bounded in time.
drag() {
    timeout 60 "$build/bin/pointer-drag" "${1% *}" "${1#* }" "$2" "$3" "$4" "$rate"
}

now_us() {
    echo $(($(date +%s%N) / 1000))
}

# CPU time of all of the process's threads in milliseconds, and their context switches.
cpu_ms() {
    sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($12 + $13) * 1000 / hz }'
}
switches() {
    cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s }'
}

# Both sliders must really move while dragged: pictures of the window taken during a short
# drag must differ from each other.
check_moves() {
    local name="$1" pid="$2" window="$3" knob="$4" axis="$5" reach="$6" dragging shots
    drag "$knob" "$axis" "$reach" $((2 * rate)) &
    dragging=$!
    for i in $(seq 6); do
        sleep 0.25
        xwd -silent -id "$window" >"$out/shot-$i.xwd"
    done
    wait "$dragging"
    shots="$(md5sum "$out"/shot-*.xwd | cut -d' ' -f1 | sort -u | wc -l)"
    if [ "$shots" -lt 3 ]; then
        echo "the $name slider did not move while dragged ($shots different pictures of 6)" >&2
        exit 1
    fi
    convert "xwd:$out/shot-3.xwd" "$out/$name-dragged.png"
    kill -0 "$pid" 2>/dev/null || ended "$name" "$pid"
}

# A program ended before its time: how, and its last output; the benchmark stops.
ended() {
    local status=0
    wait "$2" || status=$?
    echo "$1 ended during the benchmark (exit status $status); its last output:" >&2
    tail -n 20 "$out/$1.log" >&2
    exit 1
}

# One measured drag: "CPU ms, context switches, events a second".
measure() {
    local pid="$1" cpu switched start elapsed
    shift
    cpu="$(cpu_ms "$pid")"
    switched="$(switches "$pid")"
    start="$(now_us)"
    drag "$@" "$events"
    elapsed=$(($(now_us) - start))
    sleep 0.2 # what the last events left queued
    kill -0 "$pid" 2>/dev/null || return 1
    echo "$(($(cpu_ms "$pid") - cpu)) $(($(switches "$pid") - switched))" \
        "$((events * 1000000 / elapsed))"
}

check_moves demo "$vocatra" "$vocatra_window" "$vocatra_knob" y "$vocatra_reach"
check_moves pavucontrol "$pavucontrol" "$pavucontrol_window" "$pavucontrol_knob" x \
    "$pavucontrol_reach"
if [ -n "${SLIDER_DRAG_PICTURES:-}" ]; then
    cp "$out"/*-dragged.png "$SLIDER_DRAG_PICTURES/"
fi

# Pairs by turns, each starting with the other program than the last, so that a machine
# growing busier or quieter meanwhile weighs on both alike.
: >"$out/pairs"
for pair in $(seq "$pairs"); do
    order="demo pavucontrol"
    ((pair % 2)) || order="pavucontrol demo"
    for program in $order; do
        if [ "$program" = demo ]; then
            v="$(measure "$vocatra" "$vocatra_knob" y "$vocatra_reach")" || ended demo "$vocatra"
        else
            p="$(measure "$pavucontrol" "$pavucontrol_knob" x "$pavucontrol_reach")" ||
                ended pavucontrol "$pavucontrol"
        fi
    done
    echo "$v $p" >>"$out/pairs"
    echo "pair $pair: demo $v, pavucontrol $p (CPU ms, context switches, events a second)"
done

# Medians of each column and of the pairs' ratios, with the ratios' least and greatest.
awk -v goal="$goal" '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function low(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
    function high(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
    {
        n++
        vc[n] = $1; vs[n] = $2; vr[n] = $3; pc[n] = $4; ps[n] = $5; pr[n] = $6
        cr[n] = $1 / ($4 > 0 ? $4 : 1); sr[n] = $2 / ($5 > 0 ? $5 : 1)
    }
    END {
        printf "demo 60 Hz slider:      CPU %d ms, %d context switches (medians of %d drags of 10 s, %d events a second)\n", median(vc, n), median(vs, n), n, median(vr, n)
        printf "pavucontrol volume:     CPU %d ms, %d context switches (%d events a second)\n", median(pc, n), median(ps, n), median(pr, n)
        printf "context switch ratio:   median %.2f (%.2f to %.2f)\n", median(sr, n), low(sr, n), high(sr, n)
        ratio = median(cr, n)
        printf "CPU ratio:              median %.2f (%.2f to %.2f); goal: at most %.2f\n", ratio, low(cr, n), high(cr, n), goal
        exit !(ratio <= goal)
    }' "$out/pairs"
