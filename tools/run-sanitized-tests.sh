#!/usr/bin/env bash
# Builds Vocatra and its tests a second time, in ./build-asan, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test there; the first report ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The sanitizers' checks confuse gcc's flow analysis into false "may be used uninitialized"
# warnings; the ordinary build keeps that warning an error.
warnings="-Wno-maybe-uninitialized"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DVOCATRA_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$sanitize $warnings" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitize"
cmake --build build-asan
# umockdev-wrapper preloads its library before the sanitizer's runtime, which is harmless here.
export ASAN_OPTIONS="halt_on_error=1:verify_asan_link_order=0:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure --stop-on-failure --timeout 900
