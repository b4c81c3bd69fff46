#!/bin/bash
# One web-address setting reaches every release file of both programs: a copy
# of the tree is configured with `cmake --preset release -DMakerWebAddress=...`
# and packed by ./package.sh, and the Linux program's About text, the
# catalogue entry (homepage and screenshot), the .deb's Homepage, the Windows
# program's About text and the MSI's Add/Remove Programs address carry it,
# with & escaped where XML needs it. Configured again in the same folders with
# another address, none of them keeps the first. Addresses that are not http
# or https ones are refused when configuring, with a message that says so.
#   web_address_test.sh SOURCE_DIR
set -uo pipefail
src=$1
source "$(dirname "$0")/checks.sh"
copy_tree "$src"
default=https://quorvel.example.com/

# Refused, each with the message; the last is taken apart by the installer's
# own preprocessor, the ones before it by the shell, XML or the URL itself.
refused=(
    "not a web address"
    ""
    "quorvel.example.com"
    "ftp://quorvel.example.com/"
    "https://"
    "https:///path"
    "https://-host.test/"
    "https://a.test/with space"
    'https://a.test/"quoted"'
    "https://a.test/<b>"
    "https://a.test/back\\slash"
    "https://a.test/100%"
    "https://a.test/%zz"
    $'https://a.test/\nsecond-line'
    "https://a.test/\$(var.Version)"
)
configures() { # configures ADDRESS: a configure with ADDRESS, its output in $dir/configure.log
    rm -rf "$dir/configured"
    cmake -S "$tree" -B "$dir/configured" -G Ninja "-DMakerWebAddress=$1" >"$dir/configure.log" 2>&1
}
refuses() { # refuses ADDRESS: the configure fails, and says why
    ! configures "$1" && tr -s ' \n' '  ' <"$dir/configure.log" |
        grep -q "MakerWebAddress is \".*\", which is not an http or https web address"
}
for address in "${refused[@]}"; do
    check "refuses \"$address\" with a clear message" refuses "$address"
done
# Accepted: besides the two packed below, one without a path, and one with
# a port, percent-encoding, a query and a fragment.
for address in https://a.test 'http://a-b.test:8080/x%20y/?k=v&l=(1)#top'; do
    check "accepts $address" configures "$address"
done

# The text of each release file, for a search: the files inside the .deb
# unpacked, the MSI's Property table, and each program's UTF-16 texts.
unpack() { # unpack ADDRESS: packs the tree with ADDRESS and unpacks dist/ into $dir/out
    rm -rf "$dir/out" && mkdir -p "$dir/out/deb"
    if ! (cd "$tree" && cmake --preset release "-DMakerWebAddress=$1" && ./package.sh) \
        >"$dir/package.log" 2>&1; then
        tail -n 30 "$dir/package.log" "$tree/build/logs/package.log"
        return 1
    fi
    dpkg-deb -x "$tree"/dist/headwright_*.deb "$dir/out/deb" &&
        dpkg-deb -f "$tree"/dist/headwright_*.deb Homepage >"$dir/out/homepage" &&
        msiinfo export "$tree"/dist/headwright-*.msi Property | tr -d '\r' >"$dir/out/property"
}
# Whether FILE holds TEXT, as UTF-8 or as UTF-16 (the programs' own texts).
holds() { # holds FILE TEXT
    python3 -c 'import sys
data, text = open(sys.argv[1], "rb").read(), sys.argv[2]
sys.exit(0 if text.encode() in data or text.encode("utf-16-le") in data else 1)' "$@"
}
lacks() { ! holds "$@"; }
metainfo() { # metainfo WHAT: the catalogue entry's homepage or screenshot, as XML reads it
    python3 -c 'import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
path = {"homepage": "url[@type=\"homepage\"]", "screenshot": "screenshots/screenshot/image"}
print(root.find(path[sys.argv[2]]).text)' "$dir"/out/deb/usr/share/metainfo/*.metainfo.xml "$1"
}
export -f holds lacks metainfo
export dir

every_file_carries() { # every_file_carries ADDRESS SCREENSHOT OLD
    local address=$1 screenshot=$2 old=$3 linux=$dir/out/deb/usr/bin/headwright
    local about=$'Coded by Velloc\r\n'$address
    check "the Linux program's About text ends with $address" holds "$linux" "$about"
    check "the catalogue entry's homepage is $address" test "$(metainfo homepage)" = "$address"
    check "the catalogue entry's screenshot is $screenshot" \
        test "$(metainfo screenshot)" = "$screenshot"
    check "the .deb's Homepage is $address" test "$(<"$dir/out/homepage")" = "$address"
    check "the Windows program's About text ends with $address" \
        holds "$tree/dist/headwright.exe" "$about"
    check "the MSI's ARPURLINFOABOUT is $address" \
        grep -qxF "ARPURLINFOABOUT	$address" "$dir/out/property"
    local f
    for f in "$linux" "$dir"/out/deb/usr/share/metainfo/*.xml "$dir/out/homepage" \
        "$tree/dist/headwright.exe" "$dir/out/property"; do
        check "$(basename "$f") holds nothing of $old" lacks "$f" "$old"
    done
}

first='https://a.test/?q=1&b=2'
check "packs with $first" unpack "$first"
every_file_carries "$first" https://a.test/headwright/screenshot.png "$default"
check "the catalogue entry writes & as &amp;" \
    grep -qF '<url type="homepage">https://a.test/?q=1&amp;b=2</url>' \
    "$dir"/out/deb/usr/share/metainfo/*.metainfo.xml

# Configured again in the same folders, with an address without a slash at
# its end: the screenshot's address still has one between them.
second=http://maker.test:8080/site
check "packs again with $second" unpack "$second"
every_file_carries "$second" http://maker.test:8080/site/headwright/screenshot.png https://a.test/
report
