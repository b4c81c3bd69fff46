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
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do files+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
files+=("share/icons/hicolor/scalable/apps/$id.svg")
# What Debian asks of every package: the licence, the changelog, the manual page.
docs=(share/doc/headwright/copyright share/doc/headwright/changelog.gz share/man/man1/headwright.1.gz)
files+=("${docs[@]}")
for f in "${files[@]}"; do check "installs $f" test -s "$dir/prefix/$f"; done
check "the program is executable" test -x "$dir/prefix/bin/headwright"
for size in "${sizes[@]}"; do
    check "the $size x $size icon is $size x $size" bash -c \
        "file '$dir/prefix/share/icons/hicolor/${size}x$size/apps/$id.png' | grep -q '$size x $size'"
done
check "desktop-file-validate" desktop-file-validate "$dir/prefix/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net \
    "$dir/prefix/share/metainfo/$id.metainfo.xml"
check "the desktop entry starts the program with no arguments" \
    grep -qx 'Exec=headwright' "$dir/prefix/share/applications/$id.desktop"

# What a desktop reads from the installed entry, against the installed files.
desktop=$dir/prefix/share/applications/$id.desktop
metainfo=$dir/prefix/share/metainfo/$id.metainfo.xml
entry() { # the value of KEY in the entry's [Desktop Entry] group
    awk -v key="$1" '/^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' \
        "$desktop"
}
check "the desktop entry is an application" test "$(entry Type)" = Application
check "the desktop entry opens no terminal" test "$(entry Terminal)" = false
check "the desktop entry is named Headwright" test "$(entry Name)" = Headwright
check "the desktop entry is shown in menus" test -z "$(entry NoDisplay)$(entry Hidden)"
# The menu a desktop shows the entry in is its main category, one of those
# the desktop menu standard registers; a web author's tool belongs under
# Development, and its other categories only narrow that.
registered='AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|'
registered+='Settings|System|Utility'
main=$(tr ';' '\n' <<<"$(entry Categories)" | grep -x -E "$registered" | paste -sd ' ' -)
check "the desktop entry's one main category is Development ($main)" test "$main" = Development
check "the desktop entry is also under WebDevelopment" \
    bash -c "tr ';' '\n' <<<'$(entry Categories)' | grep -qx WebDevelopment"
program=$(entry Exec)
program=${program%% *}
check "Exec names the installed program ($program)" test -x "$dir/prefix/bin/$program"
icon=$(entry Icon)
check "Icon is an icon theme name ($icon)" bash -c "[[ -n '$icon' && '$icon' != */* ]]"
for size in "${sizes[@]}"; do
    check "Icon names an installed $size x $size hicolor icon" \
        test -s "$dir/prefix/share/icons/hicolor/${size}x$size/apps/$icon.png"
done
check "Icon names an installed scalable hicolor icon, an SVG picture" python3 -c '
import sys, xml.etree.ElementTree as ET
sys.exit(ET.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")' \
    "$dir/prefix/share/icons/hicolor/scalable/apps/$icon.svg"
meta() { sed -n "s|.*<$1>\(.*\)</${1%% *}>.*|\1|p" "$metainfo" | head -n 1; }
check "the catalogue entry's id is the desktop entry's name" test "$(meta id)" = "$id"
check "the catalogue entry launches the installed desktop entry" \
    test -s "$dir/prefix/share/applications/$(meta 'launchable type="desktop-id"')"
check "the catalogue entry provides the program that Exec names" \
    test "$(meta binary)" = "$program"
check "the catalogue entry lists the desktop entry's categories" test \
    "$(sed -n 's|.*<category>\(.*\)</category>.*|\1|p' "$metainfo" | paste -sd ';' -);" = "$(entry Categories)"
# The installed program's window carries the class that the entry names, so
# that a desktop ties the window to the entry.
wmclass() { # wmclass PROGRAM
    "$1" &
    local pid=$! window="" until=$((SECONDS + 60))
    while [[ -z $window ]] && ((SECONDS < until)) && kill -0 $pid 2>/dev/null; do
        window=$(xwininfo -root -tree | awk '/"Quorvel Headwright V 1.0a"/ { print $1; exit }')
        [[ -n $window ]] || sleep 0.1
    done
    [[ -n $window ]] && xprop -id "$window" WM_CLASS
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    true
}
export -f wmclass
class=$(QT_QPA_PLATFORM=xcb "$(dirname "$0")/with-xvfb.sh" bash -c 'wmclass "$1"' - "$dir/prefix/bin/$program")
check "StartupWMClass is the window's class ($class)" \
    bash -c "[[ '$class' == *', \"$(entry StartupWMClass)\"' ]]"
check "the catalogue entry says the licence is MIT" test "$(meta project_license)" = MIT
check "the catalogue entry carries the release" \
    grep -q '<release version="1.00.0002"' "$dir/prefix/share/metainfo/$id.metainfo.xml"
check "the catalogue entry carries the screenshot" \
    grep -q '<screenshot type="default">' "$dir/prefix/share/metainfo/$id.metainfo.xml"

# The licence as Debian reads it (the machine-readable format, the MIT
# License under Debian's name for it), the changelog and the manual page,
# both compressed without a file name or time in them (gzip -n), so that
# they are the same bytes on every build.
installed=$dir/prefix/share
check "the copyright file is in the machine-readable format" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$installed/doc/headwright/copyright"
check "the copyright file gives every file to Quorvel, under the MIT (Expat) License" \
    bash -c "grep -A2 -x 'Files: \*' '$installed/doc/headwright/copyright' | paste -sd '|' - |
        grep -qx 'Files: \*|Copyright: 2026 Quorvel|License: Expat'"
check "the copyright file holds the licence's text" \
    grep -qx ' The above copyright notice and this permission notice shall be included in all' \
    "$installed/doc/headwright/copyright"
gzip_flags_and_time() { od -An -tu1 -j3 -N5 "$1" | tr -s ' ' | sed 's/^ //'; }
for f in doc/headwright/changelog.gz man/man1/headwright.1.gz; do
    check "$f has no file name and no time in it" test "$(gzip_flags_and_time "$installed/$f")" = "0 0 0 0 0"
done
# Which Debian release the package is for: +debN after the version, N
# this machine's release (none on a system that is not a numbered Debian).
release=$(. /etc/os-release && [[ ${ID:-} == debian && ${VERSION_ID:-} =~ ^[0-9]+$ ]] &&
    echo "$VERSION_ID")
distribution=unstable
[[ -n $release ]] && distribution=$(. /etc/os-release && echo "$VERSION_CODENAME")
version=1.00.0002${release:+"+deb$release"}
check "the changelog's entry is this package's version, for $distribution" \
    bash -c "zcat '$installed/doc/headwright/changelog.gz' | head -n 1 |
        grep -qxF 'headwright ($version) $distribution; urgency=medium'"
check "the manual page names the program and what it does" \
    bash -c "man -l '$installed/man/man1/headwright.1.gz' 2>/dev/null |
        grep -q 'headwright - write the head section of an HTML page'"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$dir/deb" >"$dir/cpack.log" 2>&1) || cat "$dir/cpack.log"
deb=$dir/deb/headwright_${version}_$(dpkg --print-architecture).deb
check "cpack makes $(basename "$deb")" test -s "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = headwright
check "Version" test "$(field Version)" = "$version"
# apt's order: the release's build after the plain version and the earlier
# release's, before the next version.
check "the version sorts after 1.00.0002 and before 1.00.0003" \
    bash -c "dpkg --compare-versions '$(field Version)' ge 1.00.0002 &&
        dpkg --compare-versions '$(field Version)' lt 1.00.0003~"
check "a build for Debian 12 sorts before one for Debian 13" \
    dpkg --compare-versions 1.00.0002+deb12 lt 1.00.0002+deb13
check "Maintainer names Quorvel" bash -c "[[ '$(field Maintainer)' == Quorvel* ]]"
# The synopsis without an article, the long description in lines that fit a
# terminal (as apt show prints them, one space in).
check "Description" test "$(dpkg-deb -f "$deb" Description | head -n 1)" = \
    "simple meta tag generator program"
check "the long description has several lines, none longer than 80" \
    bash -c "dpkg-deb -f '$deb' Description | tail -n +2 | awk 'length > 80 { bad = 1 } END { exit bad || NR < 3 }'"
depends=$(field Depends)
# Debian 13 renamed some libraries for 64-bit time (libqt6core6t64, which
# provides libqt6core6), so a name may carry a t64 after it.
for lib in libqt6widgets6 libqt6gui6 libqt6dbus6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins; do
    check "Depends names $lib" bash -c "grep -q '\\b$lib\\(t64\\)\\?\\b' <<<'$depends'"
done
# The program prefers X11 (XWayland on a Wayland desktop); Wayland's own
# plugin serves desktops without an X display.
check "Recommends qt6-wayland" bash -c "grep -q '\bqt6-wayland\b' <<<'$(field Recommends)'"
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$dir/contents"
for f in "${files[@]}"; do check "packs usr/$f" grep -qx "usr/$f" "$dir/contents"; done
check "packs the installed desktop entry" bash -c \
    "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/share/applications/$id.desktop | cmp - '$desktop'"
check "packs nothing but the program, its desktop files, licence, changelog and manual" bash -c \
    "! grep -v -e '/\$' -e '^usr/bin/headwright\$' -e '^usr/share/applications/' \
        -e '^usr/share/metainfo/' -e '^usr/share/icons/hicolor/' \
        -e '^usr/share/doc/headwright/copyright\$' -e '^usr/share/doc/headwright/changelog.gz\$' \
        -e '^usr/share/man/man1/headwright.1.gz\$' '$dir/contents'"

report
