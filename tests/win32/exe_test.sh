#!/bin/bash
# headwright.exe stands alone: it imports only Windows' own libraries (the
# compiler's run time is linked in), nothing that Windows 7 SP1 lacks (those
# named in newer-than-windows7.txt), holds no test seam (no HEADWRIGHT_TEST
# text, such as the name of a variable it would read), and stays under 1 MiB.
#   exe_test.sh HEADWRIGHT.EXE
set -uo pipefail
exe=$1
source "$(dirname "$0")/../checks.sh"
# What every Windows 10 and 11 installation has in System32.
windows_own='^(kernel32|user32|gdi32|comctl32|ole32|oleaut32|oleacc|windowscodecs|msvcrt|advapi32|shell32|uxtheme)\.dll$'
mapfile -t imports < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
echo "imports: ${imports[*]}"
check "it imports something" test "${#imports[@]}" -gt 0
for dll in "${imports[@]}"; do
    check "$dll is one of Windows' own libraries" grep -qiE "$windows_own" <<<"$dll"
done
# Every function imported by name, and those that only later Windows has.
# The name's column is found from each table's heading: binutils 2.44 put an
# ordinal column before it ("vma: Ordinal Hint Member-Name Bound-To"), where
# 2.40 had "vma: Hint/Ord Member-Name Bound-To".
mapfile -t functions < <(x86_64-w64-mingw32-objdump -p "$exe" |
    awk '/DLL Name:/ { dll = 1; name = 0; next }
         dll && /^\s*$/ { dll = 0 }
         dll && $1 == "vma:" { for (i = 2; i <= NF; i++) if ($i == "Member-Name") name = i; next }
         dll && name && NF >= name && $1 ~ /^[0-9a-f]+$/ { print $name }')
echo "functions imported: ${#functions[@]}"
check "it imports functions by name" test "${#functions[@]}" -gt 20
newer=$(grep -v -e '^#' -e '^$' "$(dirname "$0")/newer-than-windows7.txt" |
    grep -Fxf - <(printf '%s\n' "${functions[@]}"))
# An empty list would pass the check below with nothing checked.
check "it imports nothing newer than Windows 7 SP1${newer:+ (it does: $(tr -s '[:space:]' ' ' <<<"$newer"))}" \
    test "${#functions[@]}" -gt 0 -a -z "$newer"
# Both the 8-bit and the UTF-16 (little-endian) strings.
seams=$({ strings -a "$exe"; strings -a -e l "$exe"; } | grep -i 'HEADWRIGHT_TEST')
check "it holds no test seam${seams:+ (it does: $(tr -s '[:space:]' ' ' <<<"$seams"))}" test -z "$seams"
size=$(stat -c %s "$exe")
echo "size: $size bytes"
check "under 1 MiB" test "$size" -lt 1048576
report
