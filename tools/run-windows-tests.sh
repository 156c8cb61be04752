#!/usr/bin/env bash
# Builds the core, the Windows back ends and their tests for 64-bit Windows in ./build-windows
# with MinGW-w64 (cmake/MinGW.cmake, warnings are errors) and runs the tests under Wine, in a
# Wine prefix of the build's own. Ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build-windows

export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all
# Wine's own dialogs (a missing Mono or Gecko) have nobody to answer them here.
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY="" # a test that opens windows gets Wine's window-less driver, not a screen
# The prefix is made once; then one Wine server serves the whole run, where one started anew
# for each test program would cost seconds.
mkdir -p "$WINEPREFIX"
wineserver -p || true # already serving this prefix
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
ctest --test-dir build-windows --output-on-failure --timeout 300 -j "$(nproc)"
