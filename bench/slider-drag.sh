#!/usr/bin/env bash
# The CPU cost of dragging a slider: the demo's 60 Hz equalizer slider against the volume slider
# of the desktop's own Qt volume control (pavucontrol-qt, on a null sink of a PulseAudio daemon
# of the script's own). Each drag presses on the knob, moves the pointer up and down (left and
# right) the travel 125 times a second for 10 s and releases. Each program's CPU time (utime +
# stime of all its threads) and context switches are taken over the drag; the two are dragged
# by turns over PAIRS pairs, and the median of the pairs' ratios is printed with its spread.
# Goals: median ratios of at most 1.0 for the CPU time and 1.5 for the context switches (the
# exit status says whether both are met). On an X server of its own (Xvfb).
# Usage: bench/slider-drag.sh [BUILD_FOLDER] [PAIRS]   (PAIRS at least 5, 7 unless given)
set -euo pipefail
build="${1:-build}"
pairs="${2:-7}"
cpu_goal=1.0
switch_goal=1.5
events=1250 # 10 s at 125 a second
rate=125

missing=()
for need in Xvfb:xvfb xdotool:xdotool pavucontrol-qt:pavucontrol-qt pulseaudio:pulseaudio \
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

# shellcheck source=bench/desktop-rig.sh
source "$(dirname "$0")/desktop-rig.sh"
start_desktop

"$build/bin/vocatra" --demo 2>"$out/demo.log" &
vocatra=$!
started+=("$vocatra")
pavucontrol-qt --tab=3 2>"$out/pavucontrol.log" &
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

# The demo's 60 Hz knob and its travel, from the skin the demo shows.
IFS=, read -r _ knob_left knob_top knob_width knob_height _ <<<"$(skin_value EQ60HzSliderImage)"
IFS=, read -r _ travel _ <<<"$(skin_value EQSlider)"
# "x y reach": the demo's knob on the screen and how far to either side it is dragged.
locate_demo() {
    echo "$(on_screen "$vocatra_window" $((knob_left + knob_width / 2)) \
        $((knob_top + knob_height / 2))) $((travel / 2 - 6))"
}

# pavucontrol-qt's volume slider: the row with the longest run of the style's fill colour,
# which runs from the trough's left end to the knob; "start end y", once the sink is shown.
volume_fill() {
    pixels "$pavucontrol_window" 40-300 | awk '
        $3 == 56 && $4 == 161 && $5 == 227 {
            if ($2 != y || $1 != last + 1) { y = $2; start = $1 }
            last = $1
            if (last - start > best) { best = last - start; bs = start; be = last; by = y }
        }
        END { if (best > 50) print bs, be, by; else exit 1 }'
}
locate_pavucontrol() {
    local fill fill_start fill_end fill_y
    if ! fill="$(wait_for 100 volume_fill)"; then
        echo "pavucontrol-qt's volume slider was not found in its window (another style?)" >&2
        exit 1
    fi
    read -r fill_start fill_end fill_y <<<"$fill"
    echo "$(on_screen "$pavucontrol_window" $((fill_end + 9)) "$fill_y")" \
        $(((fill_end - fill_start) * 45 / 100))
}

# A drag of $4 events: press on the knob at "$1", move along the axis $2 (x or y) $3 pixels
# to either side of it, a full sweep a second, and release; bounded in time.
drag() {
    timeout 60 "$build/bin/pointer-drag" "${1% *}" "${1#* }" "$2" "$3" "$4" "$rate"
}

now_us() {
    echo $(($(date +%s%N) / 1000))
}

switches() {
    cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s }'
}

# Both sliders must really move while dragged: pictures of the window taken during a short
# drag must differ from each other. A window that does not take input yet, or whose layout
# still changes, gets two more tries, its knob looked for again. Leaves "x y reach" of the
# knob in "$out/$1.knob".
check_moves() {
    local name="$1" pid="$2" window="$3" axis="$4" dragging shots knob
    for _ in 1 2 3; do
        knob="$("locate_$name")"
        drag "${knob% *}" "$axis" "${knob##* }" $((2 * rate)) &
        dragging=$!
        for i in $(seq 6); do
            sleep 0.25
            xwd -silent -id "$window" >"$out/shot-$i.xwd"
        done
        wait "$dragging"
        shots="$(md5sum "$out"/shot-*.xwd | cut -d' ' -f1 | sort -u | wc -l)"
        [ "$shots" -lt 3 ] || break
        sleep 1
    done
    if [ "$shots" -lt 3 ]; then
        echo "the $name slider did not move while dragged ($shots different pictures of 6;" \
            "knob and reach $knob, window $(xdotool getwindowgeometry "$window" | tr '\n' ' '))" >&2
        exit 1
    fi
    echo "$knob" >"$out/$name.knob"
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

check_moves demo "$vocatra" "$vocatra_window" y
check_moves pavucontrol "$pavucontrol" "$pavucontrol_window" x
read -r vocatra_knob_x vocatra_knob_y vocatra_reach <"$out/demo.knob"
vocatra_knob="$vocatra_knob_x $vocatra_knob_y"
read -r pavucontrol_knob_x pavucontrol_knob_y pavucontrol_reach <"$out/pavucontrol.knob"
pavucontrol_knob="$pavucontrol_knob_x $pavucontrol_knob_y"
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
awk -v cpu_goal="$cpu_goal" -v switch_goal="$switch_goal" '
    '"$pair_statistics"'
    {
        n++
        vc[n] = $1; vs[n] = $2; vr[n] = $3; pc[n] = $4; ps[n] = $5; pr[n] = $6
        cr[n] = $1 / ($4 > 0 ? $4 : 1); sr[n] = $2 / ($5 > 0 ? $5 : 1)
    }
    END {
        printf "demo 60 Hz slider:      CPU %d ms, %d context switches (medians of %d drags of 10 s, %d events a second)\n", median(vc, n), median(vs, n), n, median(vr, n)
        printf "pavucontrol-qt volume:  CPU %d ms, %d context switches (%d events a second)\n", median(pc, n), median(ps, n), median(pr, n)
        switched = median(sr, n)
        printf "context switch ratio:   median %.2f (%.2f to %.2f); goal: at most %.2f\n", switched, low(sr, n), high(sr, n), switch_goal
        ratio = median(cr, n)
        printf "CPU ratio:              median %.2f (%.2f to %.2f); goal: at most %.2f\n", ratio, low(cr, n), high(cr, n), cpu_goal
        exit !(ratio <= cpu_goal && switched <= switch_goal)
    }' "$out/pairs"
