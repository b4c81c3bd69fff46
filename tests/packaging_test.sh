#!/bin/bash
# Installing Headwright: `cmake --install` puts the program, desktop entry,
# icons and catalogue entry in their standard places, both desktop files pass
# their validators, and `cpack -G DEB` makes a package with the right name,
# fields and files.
#   packaging_test.sh BUILD_DIR
set -uo pipefail

build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
id=com.example.quorvel.Headwright
source "$(dirname "$0")/checks.sh"

# Installed into a prefix, where a desktop looks for each file.
cmake --install "$build" --prefix "$dir/prefix" >/dev/null
files=(
    bin/headwright
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
)
for size in 32 48 64 128 256; do files+=(share/icons/hicolor/${size}x$size/apps/$id.png); done
for f in "${files[@]}"; do check "installs $f" test -s "$dir/prefix/$f"; done
check "the program is executable" test -x "$dir/prefix/bin/headwright"
check "the 32 x 32 icon is 32 x 32" bash -c \
    "file '$dir/prefix/share/icons/hicolor/32x32/apps/$id.png' | grep -q '32 x 32'"
check "the 256 x 256 icon is 256 x 256" bash -c \
    "file '$dir/prefix/share/icons/hicolor/256x256/apps/$id.png' | grep -q '256 x 256'"
check "desktop-file-validate" desktop-file-validate "$dir/prefix/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net \
    "$dir/prefix/share/metainfo/$id.metainfo.xml"
check "the desktop entry starts the program with no arguments" \
    grep -qx 'Exec=headwright' "$dir/prefix/share/applications/$id.desktop"
check "the catalogue entry carries the release" \
    grep -q '<release version="1.00.0002"' "$dir/prefix/share/metainfo/$id.metainfo.xml"
check "the catalogue entry carries the screenshot" \
    grep -q '<screenshot type="default">' "$dir/prefix/share/metainfo/$id.metainfo.xml"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$dir/deb" >"$dir/cpack.log" 2>&1) || cat "$dir/cpack.log"
deb=$dir/deb/headwright_1.00.0002_$(dpkg --print-architecture).deb
check "cpack makes $(basename "$deb")" test -s "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = headwright
check "Version" test "$(field Version)" = 1.00.0002
check "Maintainer names Quorvel" bash -c "[[ '$(field Maintainer)' == Quorvel* ]]"
check "Description" test "$(dpkg-deb -f "$deb" Description | head -n 1)" = \
    "A simple meta tag generator program"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins; do
    check "Depends names $lib" bash -c "grep -q '\\b$lib\\b' <<<'$depends'"
done
# The program prefers X11 (XWayland on a Wayland desktop); Wayland's own
# plugin serves desktops without an X display.
check "Recommends qt6-wayland" bash -c "grep -q '\bqt6-wayland\b' <<<'$(field Recommends)'"
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$dir/contents"
for f in "${files[@]}"; do check "packs usr/$f" grep -qx "usr/$f" "$dir/contents"; done
check "packs nothing but the program and its desktop files" bash -c \
    "! grep -v -e '/\$' -e '^usr/bin/headwright\$' -e '^usr/share/applications/' \
        -e '^usr/share/metainfo/' -e '^usr/share/icons/hicolor/' '$dir/contents'"

report
