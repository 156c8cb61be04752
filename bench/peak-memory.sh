#!/usr/bin/env bash
# Peak resident memory of "vocatra --screenshot" against a minimal Qt Widgets program that
# shows one 819 x 513 picture; both render offscreen and save a PNG. The goal is a ratio of at
# most 1.3. Usage: bench/peak-memory.sh [BUILD_FOLDER]
set -euo pipefail
build="${1:-build}"
bin="$build/bin"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$out/config"

peak_kib() {
    /usr/bin/time -f '%M' -o "$out/peak" "$@" >/dev/null 2>&1
    cat "$out/peak"
}

best() {
    # The least of three runs, so that a busy machine does not inflate either side.
    local least=""
    for _ in 1 2 3; do
        local kib
        kib="$(peak_kib "$@")"
        if [ -z "$least" ] || [ "$kib" -lt "$least" ]; then
            least="$kib"
        fi
    done
    echo "$least"
}

vocatra="$(best "$bin/vocatra" --screenshot "$out/window.png" --page 1)"
minimal="$(best "$bin/minimal-picture-window" "$bin/Skin/Studio Dark/body.png" "$out/picture.png")"
ratio="$(awk -v a="$vocatra" -v b="$minimal" 'BEGIN { printf "%.2f", a / b }')"
echo "vocatra --screenshot: ${vocatra} KiB peak resident"
echo "minimal picture window: ${minimal} KiB peak resident"
echo "ratio: ${ratio} (goal: at most 1.30)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.30) }'
