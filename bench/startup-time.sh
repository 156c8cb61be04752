#!/usr/bin/env bash
# Start-up to the first painted frame: "vocatra --demo" against a minimal Qt Widgets program
# that shows one 819 x 513 picture. Both run on the offscreen platform and write "FirstPaint"
# to standard error when their window first paints; the time from the start of the process to
# that line is taken, the median of RUNS starts each. The goal is a ratio below 1.5.
# Usage: bench/startup-time.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-15}"
bin="$build/bin"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -m 700 "$out/run"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$out/run" HOME="$out" XDG_CONFIG_HOME="$out/config"
mkfifo "$out/stderr"

# Microseconds from the start of the command to its "FirstPaint"; the program is then ended.
first_paint_us() {
    exec 3<>"$out/stderr"
    local start end pid
    start="$(date +%s%N)"
    "$@" 2>"$out/stderr" >/dev/null &
    pid=$!
    grep -m1 -q FirstPaint <&3
    end="$(date +%s%N)"
    kill -TERM "$pid"
    wait "$pid" || true
    exec 3<&-
    echo $(((end - start) / 1000))
}

median_us() {
    local times=()
    for _ in $(seq "$runs"); do
        times+=("$(first_paint_us "$@")")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

"$bin/vocatra" --demo 2>/dev/null & # one start to warm the file cache
sleep 1
kill -TERM $! && wait $! || true
vocatra="$(median_us "$bin/vocatra" --demo)"
minimal="$(median_us "$bin/minimal-picture-window" "$bin/Skin/Studio Dark/body.png")"
ratio="$(awk -v a="$vocatra" -v b="$minimal" 'BEGIN { printf "%.2f", a / b }')"
echo "vocatra --demo: $((vocatra / 1000)) ms to the first painted frame (median of $runs)"
echo "minimal picture window: $((minimal / 1000)) ms to the first painted frame (median of $runs)"
echo "ratio: ${ratio} (goal: below 1.50)"
awk -v r="$ratio" 'BEGIN { exit !(r < 1.50) }'
