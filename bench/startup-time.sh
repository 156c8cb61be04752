#!/usr/bin/env bash
# Start-up to the first painted frame: "vocatra --demo" against a minimal Qt Widgets program
# that shows one 819 x 513 picture. Both write "FirstPaint cpu_us=... maxrss_kib=..." to
# standard error (vocatra with --verbose) when their window first paints: the CPU time of all
# their threads and their peak resident memory so far. The wall time from the start of the
# process to that line is taken as well. The two programs start by turns, PAIRS times, so that
# a machine growing busier or quieter meanwhile weighs on both alike; each pair gives a ratio,
# and the median of the ratios is printed with its spread (lowest and highest).
# Goals, on an X server of its own (Xvfb, 1920 x 1080) as a user starts it: CPU time at most
# 1.3 times the minimal program's, peak memory at most 1.2 times. Qt's offscreen platform,
# which connects to no display, is measured as well and shown. The program keeps the decoded
# skin pictures in the user's cache folder; a first warm-up start fills it, as the user's
# earlier starts have. A few pairs with that folder emptied before each start show the first
# start after an installation or a skin change as well.
# Usage: bench/startup-time.sh [BUILD_FOLDER] [PAIRS]
set -euo pipefail
build="${1:-build}"
pairs="${2:-15}"
bin="$build/bin"
out="$(mktemp -d)"
run=""
x_server=""
# shellcheck source=bench/bounded-processes.sh
source "$(dirname "$0")/bounded-processes.sh"
cleanup() {
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    rm -rf "$out" "$run"
}
trap cleanup EXIT
# The runtime folder is in memory, as a desktop session's is (its lock file is synced).
run="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
chmod 700 "$run"
export XDG_RUNTIME_DIR="$run" HOME="$out" XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache"

# Prints "WALL_US CPU_US MAXRSS_KIB" of one start of the command to its first frame; the program
# is then ended. Every wait is bounded: a program that never paints (or ends first) stops the
# benchmark.
first_paint() {
    local start end pid line
    : >"$out/stderr"
    start="$(date +%s%N)"
    "$@" 2>"$out/stderr" >/dev/null &
    pid=$!
    for _ in $(seq 6000); do
        line="$(grep -m1 FirstPaint "$out/stderr" || true)"
        [ -n "$line" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    end="$(date +%s%N)"
    stop "$pid"
    if [ -z "$line" ]; then
        echo "$1 did not paint its first frame within 60 s" >&2
        exit 1
    fi
    local cpu="${line##*cpu_us=}" rss="${line##*maxrss_kib=}"
    echo "$(((end - start) / 1000)) ${cpu%% *} ${rss%% *}"
}

# "median (lowest to highest)" of the numbers on standard input.
summary() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.2f (%.2f to %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

picture="$bin/Skin/Studio Dark/body.png"
subject=("$bin/vocatra" --verbose --demo)
subject_name="vocatra --demo"

# Measures COUNT pairs of the subject and the minimal program and prints the figures; leaves
# the median ratios in "cpu_ratio" and "rss_ratio". With "first", the program's cache folder is
# emptied before each start of the subject.
measure() {
    local where="$1" count="$2" first="${3:-}" v m
    "$bin/vocatra" --demo 2>/dev/null >/dev/null & # one start to warm the file cache
    sleep 1
    stop $!
    : >"$out/pairs"
    for _ in $(seq "$count"); do
        [ -z "$first" ] || rm -rf "$XDG_CACHE_HOME"
        v="$(first_paint "${subject[@]}")"
        m="$(first_paint "$bin/minimal-picture-window" "$picture")"
        echo "$v $m" >>"$out/pairs"
    done
    # Columns: subject wall, CPU, memory; minimal wall, CPU, memory.
    cpu_ratio="$(awk '{ print $2 / $5 }' "$out/pairs" | median)"
    rss_ratio="$(awk '{ print $3 / $6 }' "$out/pairs" | median)"
    echo "$where, $count pairs; $subject_name against the minimal picture window, to the first painted frame:"
    echo "  CPU time    $(awk '{ print $2 / 1000 }' "$out/pairs" | median) ms against" \
        "$(awk '{ print $5 / 1000 }' "$out/pairs" | median) ms; ratio $(awk '{ print $2 / $5 }' "$out/pairs" | summary)"
    echo "  wall time   $(awk '{ print $1 / 1000 }' "$out/pairs" | median) ms against" \
        "$(awk '{ print $4 / 1000 }' "$out/pairs" | median) ms; ratio $(awk '{ print $1 / $4 }' "$out/pairs" | summary)"
    echo "  peak memory $(awk '{ print $3 }' "$out/pairs" | median) KiB against" \
        "$(awk '{ print $6 }' "$out/pairs" | median) KiB; ratio $(awk '{ print $3 / $6 }' "$out/pairs" | summary)"
}

QT_QPA_PLATFORM=offscreen measure "Offscreen platform" "$pairs"
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: no display server to measure on."
    exit 1
fi
if ! start_x_server "$out"; then
    echo "Xvfb did not start: no display server to measure on."
    exit 1
fi
QT_QPA_PLATFORM=xcb measure "X server (Xvfb), first start (no decoded pictures kept)" 5 first
# For scale: what drawing one line of text costs a program that shows the same picture.
subject=("$bin/minimal-picture-window" --caption "$picture")
subject_name="the minimal program with one caption"
QT_QPA_PLATFORM=xcb measure "X server (Xvfb), the reference drawing text" 5
subject=("$bin/vocatra" --verbose --demo)
subject_name="vocatra --demo"
QT_QPA_PLATFORM=xcb measure "X server (Xvfb)" "$pairs"
echo "goals on the display server: CPU time ratio at most 1.30, peak memory ratio at most 1.20"
awk -v c="$cpu_ratio" -v r="$rss_ratio" 'BEGIN { exit !(c <= 1.30 && r <= 1.20) }'
