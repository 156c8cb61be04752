#!/usr/bin/env bash
# Builds Vocatra and runs every test; ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
ctest --test-dir build --output-on-failure --timeout 300
