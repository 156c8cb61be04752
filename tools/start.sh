#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Vocatra: with the chip when one is
# plugged in, else the demo. Without a display it renders the demo's pages to PNG files.
# Arguments are passed to Vocatra as they stand.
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

if [ "$#" -gt 0 ]; then
    exec "$program" "$@"
fi
if "$program" --probe 2>/dev/null; then
    exec "$program"
fi
echo "Starting the demo: a virtual chip stands in for the real one."
exec "$program" --demo
