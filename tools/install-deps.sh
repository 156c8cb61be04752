#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vocatra need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    ccache # keeps the ordinary and the sanitized build quick to rebuild
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core
    libudev-dev libpulse-dev libasound2-dev nettle-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    umockdev libumockdev-dev pulseaudio time
    pulseaudio-utils # pactl and pacat, with which the microphone's tests set up their sources
    libpipewire-0.3-dev
    libopenal-data # the head-related responses the driver extension renders virtual 7.1 with
    pipewire pipewire-bin wireplumber pipewire-pulse dbus-daemon # the effects' tests' sound server
    xvfb # the display server the start-up benchmark and the screen-reader test run on
    libxtst-dev # the slider-drag benchmark's pointer
    at-spi2-core libglib2.0-bin # the accessibility bus and gdbus, for the screen-reader test
    help2man dpkg-dev file desktop-file-utils appstream # the manual pages, the package and its checks
    qt6-svg-dev # the scalable program icon
    lintian python3-debian # the package's checks: Debian's linter and its copyright file parser
    g++-mingw-w64-x86-64-posix wine64 wine # the Windows build and its tests under Wine
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
