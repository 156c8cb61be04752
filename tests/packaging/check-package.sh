#!/usr/bin/env bash
# Checks what an installation puts where, with the desktops' and Debian's own validators.
#   check-package.sh install BUILD   cmake --install into a temporary prefix
#   check-package.sh deb BUILD       the Debian package cpack makes, unpacked, and lintian on it
#                                    (77, skipped, when the build has no VOCATRA_CONTACT)
#   check-package.sh contact BUILD   cpack refuses a package without a maintainer
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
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
cached() {  # the build's setting of that name
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
version=$(cached CMAKE_PROJECT_VERSION)
homepage=$(cached VOCATRA_HOMEPAGE)

validate_icons() {  # root of the installed tree
    local theme=$1/share/icons/hicolor size
    for size in 16 24 32 48 64 128 256; do
        [[ $(file -b "$theme/${size}x$size/apps/vocatra.png" 2>&1) == \
            "PNG image data, $size x $size,"* ]] || fail "icon of $size pixels"
    done
    grep -q '<svg' "$theme/scalable/apps/vocatra.svg" 2>/dev/null || fail "scalable icon"
}
validate_metainfo() {  # the installed metainfo file
    local metainfo=$1 image
    appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 &&
        ! grep -q '^[EWIP]: ' "$work/appstream.log" || fail "metainfo: $(cat "$work/appstream.log")"
    grep -qF '<launchable type="desktop-id">org.vocatra.vocatra.desktop</launchable>' \
        "$metainfo" || fail "the metainfo does not launch the menu entry"
    grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
        fail "the metainfo names no project licence"
    grep -qF "<release version=\"$version\" date=" "$metainfo" ||
        fail "the metainfo lacks the release $version"
    if [ -z "$homepage" ]; then
        ! grep -qE '<url|<screenshots' "$metainfo" || fail "a web address without the setting"
        return
    fi
    grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the metainfo's url"
    # Each screenshot is one the build rendered, to be published at the web address.
    local shots=0
    for image in $(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo"); do
        shots=$((shots + 1))
        [[ $image == "${homepage}screenshots/"* ]] || fail "screenshot elsewhere: $image"
        [[ $(file -b "$build/packaging/screenshots/${image##*/}" 2>&1) == "PNG image data"* ]] ||
            fail "screenshot $image was not rendered"
    done
    [ "$shots" -gt 0 ] || fail "the metainfo shows no screenshot"
}
validate_manual_pages() {  # root of the installed tree
    local page text section
    for page in vocatra vocatra-extension; do
        text=$(zcat "$1/share/man/man1/$page.1.gz" 2>/dev/null) ||
            { fail "manual page of $page"; continue; }
        for section in NAME SYNOPSIS DESCRIPTION '"EXIT STATUS"' ENVIRONMENT FILES '"SEE ALSO"'; do
            grep -qxF ".SH $section" <<<"$text" || fail "the manual page of $page lacks $section"
        done
        # The description starts with what the program does, not with a usage line.
        [[ $(sed -n '/^\.SH DESCRIPTION$/{n;p;q}' <<<"$text") != *'\-\-help'* ]] ||
            fail "the manual page of $page describes it with a usage line"
    done
    [[ $(zcat "$1/share/man/man1/vocatra.1.gz") == *"screenshot"* ]] ||
        fail "the manual page does not hold --help's text"
}
validate_documents() {  # root of the installed tree
    local doc=$1/share/doc/vocatra
    /usr/bin/python3 "$source_dir/tests/packaging/check-copyright.py" "$doc/copyright" GPL-3+ ||
        fail "copyright file"
    [[ $(zcat "$doc/changelog.gz" 2>/dev/null | head -1) == "vocatra ($version) "* ]] ||
        fail "the changelog does not start with $version"
    grep -qF 'Version 3, 29 June 2007' "$source_dir/LICENSE" 2>/dev/null ||
        fail "LICENSE does not hold the GNU GPL version 3"
}
validate_entries() {  # root of the installed tree, folder of the autostart entry
    local root=$1 autostart=$2
    local app=$root/share/applications/org.vocatra.vocatra.desktop
    validate_icons "$root"
    expect_line "$app" "Icon=vocatra"
    expect_line "$autostart/vocatra.desktop" "Exec=vocatra -boot"
    # After a removal the autostart entry, a configuration file, stays and starts nothing.
    expect_line "$autostart/vocatra.desktop" "TryExec=vocatra"
    desktop-file-validate "$app" "$autostart/vocatra.desktop" >"$work/desktop.log" 2>&1 ||
        fail "desktop entries: $(cat "$work/desktop.log")"
    validate_metainfo "$root/share/metainfo/org.vocatra.vocatra.metainfo.xml"
    validate_manual_pages "$root"
    validate_documents "$root"
    for file in AudioConfig.cfg Vocatra.png bee.wav Skin Language; do
        [ -e "$root/share/vocatra/$file" ] || fail "missing $root/share/vocatra/$file"
    done
    [ -x "$root/bin/vocatra" ] && [ -x "$root/bin/vocatra-extension" ] || fail "programs"
    grep -q 'TAG+="uaccess"' "$root/lib/udev/rules.d/70-vocatra.rules" 2>/dev/null ||
        fail "udev rule"
}
validate_control() {  # the .deb
    local deb=$1 depends description synopsis
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6widgets6 libqt6dbus6 libudev1 libpulse0 libasound2 qt6-qpa-plugins \
        qt6-wayland; do
        [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] || fail "Maintainer is not $contact"
    [ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "Homepage is not '$homepage'"
    description=$(dpkg-deb -f "$deb" Description)
    synopsis=$(head -1 <<<"$description")
    [ "${#synopsis}" -lt 80 ] || fail "synopsis of ${#synopsis} characters"
    # apt shows lines that start with two spaces as they stand, unwrapped.
    ! tail -n +2 <<<"$description" | grep -qE '^  |^.{80}' || fail "Description: $description"
    [ "$(sed -n 2p <<<"$description")" != " $synopsis" ] || fail "the synopsis is repeated"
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
    contact=$(cached VOCATRA_CONTACT)
    if [ -z "$contact" ]; then
        echo "skipped: the build makes no package without VOCATRA_CONTACT" >&2
        exit 77
    fi
    (cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log" >&2; exit 1; }
    deb=$(ls "$work"/out/vocatra_*.deb)
    validate_control "$deb"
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
    # Warnings stay (README lists them, with the reason); an error is a package that a
    # distribution refuses.
    lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.log")"
    grep '^[EW]: ' "$work/lintian.log" || true
    ;;
contact)
    if (cd "$build" && cpack -G DEB -B "$work/out" -D CPACK_PACKAGE_CONTACT= \
        >"$work/cpack.log" 2>&1); then
        fail "cpack made a package without a maintainer"
    fi
    grep -q 'VOCATRA_CONTACT' "$work/cpack.log" ||
        fail "cpack did not name the setting: $(cat "$work/cpack.log")"
    ! ls "$work"/out/*.deb >/dev/null 2>&1 || fail "a package was left behind"
    ;;
*)
    echo "usage: check-package.sh install|deb|contact BUILD" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "package contents as expected ($mode)"
