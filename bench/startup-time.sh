#!/usr/bin/env bash
# Start-up to the first frame on the screen, seen from outside: "vocatra --demo" against a
# minimal Qt Widgets program that shows one 819 x 513 picture, on an X server of its own (Xvfb,
# 1920 x 1080) as a user's desktop starts it. bench/FirstFrame.cpp starts each program, polls
# the X server until a window of the process is shown with its pixels drawn, and then takes the
# process's CPU time (all its threads) and peak resident memory from the kernel (wait4), and the
# wall time from its start. The two programs start by turns, PAIRS times, so that a machine
# growing busier or quieter meanwhile weighs on both alike; each pair gives a ratio, and the
# median of the ratios is printed with its spread (lowest and highest).
# Goals: CPU time at most 1.25 times the minimal program's, peak memory at most 1.15 times. The
# program keeps the decoded skin pictures in the user's cache folder; a first warm-up start
# fills it, as the user's earlier starts have. Five pairs with that folder emptied before each
# start show the first start after an installation or a skin change (goal: CPU time at most 1.5
# times). The exit status says whether all three goals are met.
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

# Prints "WALL_US CPU_US MAXRSS_KIB" of one start of the command to its first frame on the
# screen; the program is then ended. A program that shows nothing within 60 s (or ends first)
# stops the benchmark.
first_frame() {
    if ! "$bin/first-frame" 60 "$@" 2>"$out/stderr"; then
        tail -n 20 "$out/stderr" >&2
        exit 1
    fi
}

# "median (lowest to highest)" of the numbers on standard input.
summary() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.2f (%.2f to %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

picture="$bin/Skin/Studio Dark/body.png"
subject=("$bin/vocatra" --demo)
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
        v="$(first_frame "${subject[@]}")"
        m="$(first_frame "$bin/minimal-picture-window" "$picture")"
        echo "$v $m" >>"$out/pairs"
    done
    # Columns: subject wall, CPU, memory; minimal wall, CPU, memory.
    cpu_ratio="$(awk '{ print $2 / $5 }' "$out/pairs" | median)"
    rss_ratio="$(awk '{ print $3 / $6 }' "$out/pairs" | median)"
    echo "$where, $count pairs; $subject_name against the minimal picture window, to the first frame on the screen:"
    echo "  CPU time    $(awk '{ print $2 / 1000 }' "$out/pairs" | median) ms against" \
        "$(awk '{ print $5 / 1000 }' "$out/pairs" | median) ms; ratio $(awk '{ print $2 / $5 }' "$out/pairs" | summary)"
    echo "  wall time   $(awk '{ print $1 / 1000 }' "$out/pairs" | median) ms against" \
        "$(awk '{ print $4 / 1000 }' "$out/pairs" | median) ms; ratio $(awk '{ print $1 / $4 }' "$out/pairs" | summary)"
    echo "  peak memory $(awk '{ print $3 }' "$out/pairs" | median) KiB against" \
        "$(awk '{ print $6 }' "$out/pairs" | median) KiB; ratio $(awk '{ print $3 / $6 }' "$out/pairs" | summary)"
}

if ! command -v Xvfb >/dev/null; then
    echo "startup-time.sh needs the Debian package xvfb" >&2
    exit 2
fi
if [ ! -x "$bin/vocatra" ] || [ ! -x "$bin/first-frame" ] || [ ! -x "$bin/minimal-picture-window" ]; then
    echo "$bin/vocatra, first-frame or minimal-picture-window is missing: build them first" >&2
    exit 2
fi
if ! start_x_server "$out"; then
    echo "Xvfb did not start: no display server to measure on."
    exit 1
fi
export QT_QPA_PLATFORM=xcb
measure "X server (Xvfb), first start (no decoded pictures kept)" 5 first
first_cpu_ratio="$cpu_ratio"
# For scale: what drawing one line of text costs a program that shows the same picture.
subject=("$bin/minimal-picture-window" --caption "$picture")
subject_name="the minimal program with one caption"
measure "X server (Xvfb), the reference drawing text" 5
subject=("$bin/vocatra" --demo)
subject_name="vocatra --demo"
measure "X server (Xvfb)" "$pairs"
echo "goals: CPU time ratio at most 1.25, peak memory ratio at most 1.15; a first start's CPU" \
    "time ratio at most 1.5"
awk -v c="$cpu_ratio" -v r="$rss_ratio" -v f="$first_cpu_ratio" \
    'BEGIN { exit !(c <= 1.25 && r <= 1.15 && f <= 1.5) }'
