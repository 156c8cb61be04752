#!/usr/bin/env bash
# Builds the Debian package as a distribution builds it, in ./build-package: configured for /usr,
# without the tests, benchmarks and fuzz targets, linked with Debian's hardening flags. Its
# arguments go to CMake; the package needs -DVOCATRA_CONTACT="Name <address>".
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
hardened=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DVOCATRA_BUILD_BENCHMARKS=OFF \
    -DVOCATRA_BUILD_FUZZERS=OFF -DCMAKE_EXE_LINKER_FLAGS="$hardened" "$@"
cmake --build build-package
(cd build-package && cpack -G DEB)
