#!/bin/bash
# The Windows installer under Wine: installs it quietly, checks the program,
# its Start menu shortcut and its Add/Remove Programs entry, starts the
# installed program, installs a later version over it (one entry remains),
# then removes it and checks that nothing is left behind.
#   msi_test.sh MSI WXS_DIR DRIVE_TEST MENU_READER     (run through with-wine.sh ... shell)
set -uo pipefail
msi=$1 wxs_dir=$2 drive_test=$3 menu_reader=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/../checks.sh"
win() { winepath -w "$1" 2>/dev/null; }
drive_c=$WINEPREFIX/drive_c
program="$drive_c/Program Files/Quorvel/Headwright/headwright.exe"
# The installer is for every user, so on Windows the shortcut goes in the
# common Start menu; Wine's installer puts it in the installing user's.
shortcuts=("$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Headwright.lnk"
    "$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Headwright.lnk")
shortcut_count() {
    local n=0 s
    for s in "${shortcuts[@]}"; do [[ -s $s ]] && n=$((n + 1)); done
    echo "$n"
}
entries() { # the Add/Remove Programs entries named Quorvel Headwright, with their versions
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
        tr -d '\r' | awk '/^HKEY/ { key = $0 } /DisplayName.*Quorvel Headwright/ { found[key] = 1 }
            /DisplayVersion/ { version[key] = $NF }
            END { for (k in found) print version[k] }'
}

# A later version of the same product, from the same source.
(cd "$wxs_dir" && wixl -a x64 -D Version=1.0.3 -D Program=headwright.exe -o "$dir/later.msi" \
    headwright.wxs) >"$dir/wixl.log" 2>&1 || cat "$dir/wixl.log"

check "msiexec /i installs quietly" wine msiexec /i "$(win "$msi")" /qn
check "the program is in Program Files\\Quorvel\\Headwright" test -s "$program"
check "the Start menu has a shortcut" test "$(shortcut_count)" = 1
check "Add/Remove Programs has one entry, version 1.0.2" test "$(entries)" = 1.0.2
check "the installed program starts and shows its window" \
    env HEADWRIGHT_TEST_ONLY=version wine "$(win "$drive_test")" "$(win "$program")" 96 \
    "$(win "$menu_reader")"

check "a later version installs over it" wine msiexec /i "$(win "$dir/later.msi")" /qn
check "one entry remains, now version 1.0.3" test "$(entries)" = 1.0.3
check "the program is still there" test -s "$program"

check "msiexec /x removes it quietly" wine msiexec /x "$(win "$dir/later.msi")" /qn
check "the program is gone" test ! -e "$program"
check "no empty folder is left" test ! -e "$drive_c/Program Files/Quorvel"
check "the shortcut is gone" test "$(shortcut_count)" = 0
check "the entry is gone" test -z "$(entries)"

report
