#!/usr/bin/env bash
# Checks what an installation puts where, with the desktops' own validators.
#   check-package.sh install BUILD   cmake --install into a temporary prefix
#   check-package.sh deb BUILD       the Debian package cpack makes, unpacked
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_file() {
    [ -f "$1" ] || fail "missing $1"
}
expect_line() {  # file, an exact line it must hold
    grep -qxF -- "$2" "$1" 2>/dev/null || fail "$1 lacks the line: $2"
}
validate_entries() {  # root of the installed tree, folder of the autostart entry
    local root=$1 autostart=$2
    local app=$root/share/applications/org.vocatra.Vocatra.desktop
    local metainfo=$root/share/metainfo/org.vocatra.Vocatra.metainfo.xml
    expect_file "$root/share/icons/hicolor/128x128/apps/vocatra.png"
    expect_line "$app" "Icon=vocatra"
    expect_line "$autostart/vocatra.desktop" "Exec=vocatra -boot"
    desktop-file-validate "$app" "$autostart/vocatra.desktop" >"$work/desktop.log" 2>&1 ||
        fail "desktop entries: $(cat "$work/desktop.log")"
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "metainfo: $(cat "$work/appstream.log")"
    grep -qF '<launchable type="desktop-id">org.vocatra.Vocatra.desktop</launchable>' \
        "$metainfo" || fail "the metainfo does not launch the menu entry"
    for page in vocatra vocatra-extension; do
        [[ $(zcat "$root/share/man/man1/$page.1.gz" 2>/dev/null) == *".SH NAME"* ]] ||
            fail "manual page of $page"
    done
    [[ $(zcat "$root/share/man/man1/vocatra.1.gz") == *"screenshot"* ]] ||
        fail "the manual page does not hold --help's text"
    for file in AudioConfig.cfg Vocatra.png bee.wav Skin Language; do
        [ -e "$root/share/vocatra/$file" ] || fail "missing $root/share/vocatra/$file"
    done
    [ -x "$root/bin/vocatra" ] && [ -x "$root/bin/vocatra-extension" ] || fail "programs"
    grep -q 'TAG+="uaccess"' "$root/lib/udev/rules.d/70-vocatra.rules" 2>/dev/null ||
        fail "udev rule"
}

case $mode in
install)
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log"
    validate_entries "$prefix" "$prefix/etc/xdg/autostart"
    expect_line "$prefix/lib/systemd/user/vocatra-extension.service" \
        "ExecStart=$prefix/bin/vocatra-extension"
    ;;
deb)
    (cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") ||
        { cat "$work/cpack.log" >&2; exit 1; }
    deb=$(ls "$work"/out/vocatra_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6widgets6 libqt6dbus6 libudev1 libpulse0 libasound2 qt6-qpa-plugins; do
        [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
    done
    dpkg-deb -x "$deb" "$work/root"
    dpkg-deb -e "$deb" "$work/control"
    validate_entries "$work/root/usr" "$work/root/etc/xdg/autostart"
    expect_line "$work/root/usr/lib/systemd/user/vocatra-extension.service" \
        "ExecStart=/usr/bin/vocatra-extension"
    expect_line "$work/control/conffiles" "/etc/xdg/autostart/vocatra.desktop"
    grep -q 'udevadm trigger --subsystem-match=hidraw' "$work/control/postinst" ||
        fail "postinst does not apply the udev rule"
    grep -q 'deb-systemd-helper --user enable vocatra-extension.service' \
        "$work/control/postinst" || fail "postinst does not enable the driver extension"
    [ "$(ls "$work/root" | tr '\n' ' ')" = "etc usr " ] || fail "files outside /usr and /etc"
    ;;
*)
    echo "usage: check-package.sh install|deb BUILD" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "package contents as expected ($mode)"
