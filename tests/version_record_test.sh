#!/bin/bash
# The Windows version record: compiles the generated resource script with the
# MinGW resource compiler, turns the result back into text, and checks the
# fields and the icon that Windows shows for headwright.exe.
#   version_record_test.sh RESOURCE_SCRIPT
set -uo pipefail

script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
windres=x86_64-w64-mingw32-windres

if ! "$windres" --preprocessor=cpp --preprocessor-arg=-P -i "$script" -O res -o "$dir/out.res"; then
    echo "the resource script does not compile"
    echo "0 passed, 1 failed"
    exit 1
fi
"$windres" -i "$dir/out.res" -O rc -o "$dir/back.rc"

passed=0 failed=0
expect() { # expect DESCRIPTION FIXED-STRING
    if grep -qF -- "$2" "$dir/back.rc"; then
        passed=$((passed + 1))
    else
        echo "FAIL: $1: no '$2' in the compiled record"
        failed=$((failed + 1))
    fi
}
expect "numeric file version" "FILEVERSION 1, 0, 0, 2"
expect "numeric product version" "PRODUCTVERSION 1, 0, 0, 2"
expect "string table" 'BLOCK "040904B0"'
expect "file version" 'VALUE "FileVersion", "1.00.0002"'
expect "product version" 'VALUE "ProductVersion", "1.00.0002"'
expect "file description" 'VALUE "FileDescription", "A simple meta tag generator program"'
expect "company" 'VALUE "CompanyName", "Quorvel"'
expect "copyright and licence" 'VALUE "LegalCopyright", "Copyright (c) 2026 Quorvel. MIT License."'
expect "product name" 'VALUE "ProductName", "Quorvel Headwright"'
expect "translation: US English, Unicode" 'VALUE "Translation", 0x409, 1200'
# One icon in the group: 32 x 32, 16 colours, 4 bits a pixel.
expect "icon group" '"\040\040\020\000", 1, 4,'

echo "$passed passed, $failed failed"
((failed == 0))
