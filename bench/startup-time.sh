#!/usr/bin/env bash
# Start-up to the first painted frame: "vocatra --demo" against a minimal Qt Widgets program
# that shows one 819 x 513 picture. Both write "FirstPaint" to standard error (vocatra with
# --verbose) when their window first paints; the time from the start of the process to that
# line is taken, the median of RUNS starts each. The goal is a ratio below 1.5 on a display
# server, as a user starts it: on an X server of its own (Xvfb, 1920 x 1080) when one is
# installed. Qt's offscreen platform, which has no display to connect to and no window to map,
# is measured as well and shown.
# Usage: bench/startup-time.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-15}"
bin="$build/bin"
out="$(mktemp -d)"
x_server=""
# shellcheck source=bench/bounded-processes.sh
source "$(dirname "$0")/bounded-processes.sh"
cleanup() {
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT
mkdir -m 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run" HOME="$out" XDG_CONFIG_HOME="$out/config"
mkfifo "$out/stderr"

# Microseconds from the start of the command to its "FirstPaint"; the program is then ended.
# Every wait is bounded: a program that never paints (or ends first) stops the benchmark.
first_paint_us() {
    exec 3<>"$out/stderr"
    local start end pid
    start="$(date +%s%N)"
    "$@" 2>"$out/stderr" >/dev/null &
    pid=$!
    if ! timeout 60 grep -m1 -q FirstPaint <&3; then
        kill -KILL "$pid" 2>/dev/null || true
        echo "$1 did not paint its first frame within 60 s" >&2
        exit 1
    fi
    end="$(date +%s%N)"
    stop "$pid"
    exec 3<&-
    echo $(((end - start) / 1000))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Prints both figures and their ratio, left in "ratio". The two programs start by turns, so
# that a machine growing busier or quieter meanwhile weighs on both alike.
measure() {
    local where="$1" vocatra=() minimal=() v m
    "$bin/vocatra" --demo 2>/dev/null & # one start to warm the file cache
    sleep 1
    stop $!
    for _ in $(seq "$runs"); do
        vocatra+=("$(first_paint_us "$bin/vocatra" --verbose --demo)")
        minimal+=("$(first_paint_us "$bin/minimal-picture-window" "$bin/Skin/Studio Dark/body.png")")
    done
    v="$(printf '%s\n' "${vocatra[@]}" | median)"
    m="$(printf '%s\n' "${minimal[@]}" | median)"
    ratio="$(awk -v a="$v" -v b="$m" 'BEGIN { printf "%.2f", a / b }')"
    echo "$where: vocatra --demo $((v / 1000)) ms, minimal picture window $((m / 1000)) ms" \
        "to the first painted frame (median of $runs); ratio ${ratio}"
}

QT_QPA_PLATFORM=offscreen measure "offscreen platform"
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: no display server to measure on (goal: below 1.50 there)."
    exit 1
fi
if ! start_x_server "$out"; then
    echo "Xvfb did not start: no display server to measure on."
    exit 1
fi
QT_QPA_PLATFORM=xcb measure "X server (Xvfb)"
echo "goal on the display server: below 1.50"
awk -v r="$ratio" 'BEGIN { exit !(r < 1.50) }'
