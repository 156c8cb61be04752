#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Vocatra: with the chip when one is
# plugged in, else the demo. Without a display it renders the demo's pages to PNG files.
# Arguments are passed to Vocatra as they stand; the chip is probed for and the driver extension
# started all the same (unless the demo is asked for).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
program=build/bin/vocatra

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "This session has no display to show Vocatra on; rendering the demo's pages instead."
    mkdir -p build/screenshots
    for page in 1 2 3 4; do
        "$program" --demo --screenshot "build/screenshots/page-$page.png" --page "$page" 2>/dev/null
        echo "  build/screenshots/page-$page.png"
    done
    exit 0
fi

# Asked for the demo: nothing to probe.
for argument in "$@"; do
    [ "$argument" = --demo ] && exec "$program" "$@"
done
# The chip's room effects and virtual 7.1 go through the driver extension service; without it
# the panel shows the chip as present without driver. It is started beside the program when its
# user unit is not running, and ends with the program; beside the demo too, which gives way to
# the chip when it is plugged in later.
start_extension() {
    systemctl --user --quiet is-active vocatra-extension 2>/dev/null && return
    local log=build/vocatra-extension.log
    build/bin/vocatra-extension 2>"$log" &
    extension=$!
    trap 'kill "$extension" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do # up to 5 s for it to be ready
        grep -qE 'ready|already running' "$log" && break
        kill -0 "$extension" 2>/dev/null || break
        sleep 0.1
    done
    grep -qE 'ready|already running' "$log" ||
        { echo "The driver extension did not start:"; cat "$log"; }
}

probe=0
"$program" --probe >"build/probe.txt" 2>/dev/null || probe=$?
start_extension
if [ "$probe" -eq 0 ]; then
    "$program" "$@"
    exit
fi
if [ "$probe" -eq 2 ]; then
    # A chip is plugged in, but this user may not open it yet: say what to run.
    cat build/probe.txt
    echo "Starting the demo until then."
else
    echo "Starting the demo: a virtual chip stands in for the real one."
fi
"$program" --demo "$@"
