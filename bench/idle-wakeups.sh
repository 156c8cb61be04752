#!/usr/bin/env bash
# Wake-ups of the idle demo window after every page was shown once: none may come from the
# window's own timers. On Qt's offscreen platform unless a display is given; bounded in time.
# Usage: bench/idle-wakeups.sh [BUILD_FOLDER] [SECONDS]
set -euo pipefail
build="${1:-build}"
seconds="${2:-10}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -m 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run" HOME="$out" XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
timeout $((seconds + 30)) "$build/bin/idle_wakeups_bench" "$seconds"
