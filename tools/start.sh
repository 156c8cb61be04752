#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and starts Vocatra.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Vocatra is built (build/bin/vocatra), but this session has no display to show it on."
    exit 0
fi
exec build/bin/vocatra "$@"
