#!/bin/bash
# The Windows installer: first its tables as an administrator reads them with
# msiinfo (the released package's identity and licence, a plain shortcut to
# the program, the program's version, the install folder for Add/Remove
# Programs, the rule that removes the maker's folder); then under Wine:
# installs it quietly, checks the program, its licence, its Start menu
# shortcut and its Add/Remove Programs entry, starts the installed program,
# installs a later version over it (one entry remains), then removes it and
# checks that nothing is left behind.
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

table() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
row() { # row TABLE KEY: the row whose first column is KEY
    table "$1" | awk -F'\t' -v key="$2" '$1 == key'
}
column() { # column TABLE KEY N: that row's Nth column
    row "$1" "$2" | cut -f "$3"
}
property() { column Property "$1" 2; }
# The released 1.00.0002 package's identity, written down here: every later
# version must keep the UpgradeCode to replace it on a user's machine.
check "the UpgradeCode is the released one" \
    test "$(property UpgradeCode)" = "{974083EC-4931-4B8D-94B2-5F341B7C6F9C}"
check "the product code is the released 1.0.2's" \
    test "$(property ProductCode)" = "{130C1DEF-4FD5-5B2C-99E9-ECF2AAB2A741}"
check "the product is Quorvel Headwright 1.0.2" test "$(property ProductName) $(property ProductVersion)" \
    = "Quorvel Headwright 1.0.2"
check "the maker is Quorvel" test "$(property Manufacturer)" = Quorvel
check "the licence is a file of the package, LICENSE.txt" \
    test "$(column File LICENSE.txt 3)" = LICENSE.txt
check "the Start menu shortcut is a plain one to the installed program" \
    test "$(column Shortcut StartMenuShortcut 5)" = "[#headwright.exe]"
check "the File table gives the program's version 1.0.0.2" \
    test "$(column File headwright.exe 5)" = 1.0.0.2
check "a versioned file has no file hash" test -z "$(row MsiFileHash headwright.exe)"
location_action=$(table CustomAction | awk -F'\t' '$3 == "ARPINSTALLLOCATION"')
check "a custom action sets ARPINSTALLLOCATION to the install folder" \
    test "$(cut -f 2,4 <<<"$location_action")" = $'51\t[INSTALLDIR]'
sequence() { column InstallExecuteSequence "$1" 3; }
location_at=$(sequence "$(cut -f 1 <<<"$location_action")")
check "it runs after the folders are known and before the product is registered" \
    test "${location_at:-0}" -gt "$(sequence CostFinalize)" -a "${location_at:-0}" -lt "$(sequence InstallValidate)"
check "a rule removes the maker's folder on removal" \
    test "$(table RemoveFile | awk -F'\t' '$3 == "" && $4 == "MakerFolder" && $5 == 2' | wc -l)" = 1

# What Wine's installer does not act on, read from the files: the
# Add/Remove Programs entry's icon, an install for every user of the machine,
# a package code that follows the content, and the program's own manifest
# asking for per-monitor DPI awareness.
icon=$(property ARPPRODUCTICON)
# (Exported in the scratch folder, where msiinfo writes the icon's stream.)
icon_row=$(cd "$dir" && msiinfo export "$msi" Icon | tail -n +4 | tr -d '\r' |
    awk -F'\t' -v key="$icon" '$1 == key')
check "Add/Remove Programs shows an icon of the package's Icon table" \
    test -n "$icon" -a -n "$icon_row"
check "the install is for every user of the machine (ALLUSERS is 1)" test "$(property ALLUSERS)" = 1
check "nothing lets the user turn it into an install for one user" \
    test -z "$(property MSIINSTALLPERUSER)$(row Property ALLUSERS | grep -v $'\t1$')"
summary() { msiinfo suminfo "$1" | tr -d '\r' | sed -n "s/^$2: //p"; }
check "the summary's comments give the copyright and the licence" \
    test "$(summary "$msi" Comments)" = "Copyright (c) 2026 Quorvel. MIT License."
# The summary's word count: bit 3 set would say the package needs no elevation,
# as an install for one user does.
word_count=$(summary "$msi" Source | cut -d' ' -f1)
check "the summary asks for elevated rights (word count $word_count, bit 3 clear)" \
    test $(((${word_count:-8} & 8) == 0)) = 1
# The same package made again from the same inputs, and once with one byte of
# the program changed: the package code is the same, then another.
package_code=$(summary "$msi" 'Revision number (UUID)')
epoch=$(date -u -d "$(summary "$msi" Created)" +%s)
for variant in same changed; do
    mkdir -p "$dir/$variant" && cp -r "$wxs_dir"/. "$dir/$variant"/
    [[ $variant == changed ]] && printf '\0' >>"$dir/$variant/headwright.exe"
    (cd "$dir/$variant" && "$(dirname "$0")/../../packaging/windows/make-msi.sh" "$dir/$variant.msi" \
        1.0.2 "$(property ProductCode)" 1.0.0.2 "$epoch") >"$dir/$variant.log" 2>&1 ||
        cat "$dir/$variant.log"
done
check "the same inputs make the same package code ($package_code)" \
    test "$(summary "$dir/same.msi" 'Revision number (UUID)')" = "$package_code"
check "another content makes another package code" \
    test -n "$package_code" -a "$(summary "$dir/changed.msi" 'Revision number (UUID)')" != "$package_code"
manifest=$(wrestool -x --raw -t 24 -n 1 "$wxs_dir/headwright.exe" | tr -d '\r')
check "the program's manifest asks for per-monitor DPI awareness (version 2)" \
    grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest"
check "and, for Windows before 10 1607, per-monitor in dpiAware" \
    grep -q '<dpiAware[^>]*>true/pm<' <<<"$manifest"

# A later version of the same product, made the same way.
(cd "$wxs_dir" && "$(dirname "$0")/../../packaging/windows/make-msi.sh" "$dir/later.msi" 1.0.3 \
    "{6C0E3F5B-0F4E-4C8A-9D43-2B7F3A1E5D03}" 1.0.0.3 1700000000) >"$dir/wixl.log" 2>&1 ||
    cat "$dir/wixl.log"

check "msiexec /i installs quietly" wine msiexec /i "$(win "$msi")" /qn
check "the program is in Program Files\\Quorvel\\Headwright" test -s "$program"
check "its licence is beside it, with CR LF line breaks" bash -c \
    "grep -q \$'^Copyright (c) 2026 Quorvel\r\$' '${program%/*}/LICENSE.txt'"
check "the Start menu has a shortcut" test "$(shortcut_count)" = 1
shortcut_target() { # the paths that the shortcuts hold, in UTF-16 or 8-bit text
    local s
    for s in "${shortcuts[@]}"; do [[ -s $s ]] && { strings -el "$s"; strings "$s"; }; done
}
check "the shortcut leads to the installed program" \
    grep -qiF 'C:\Program Files\Quorvel\Headwright\headwright.exe' <(shortcut_target)
check "Add/Remove Programs has one entry, version 1.0.2" test "$(entries)" = 1.0.2
# (The key's last backslash is a path separator, not an escape.)
# shellcheck disable=SC1003
install_location=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'"$(property ProductCode)" \
    /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
check "its InstallLocation is the install folder (it is: '$install_location')" \
    test "${install_location%\\}" = 'C:\Program Files\Quorvel\Headwright'
check "the installed program starts and shows its window" \
    env HEADWRIGHT_TEST_ONLY=version wine "$(win "$drive_test")" "$(win "$program")" 96 \
    "$(win "$menu_reader")"

check "a later version installs over it" wine msiexec /i "$(win "$dir/later.msi")" /qn
check "one entry remains, now version 1.0.3" test "$(entries)" = 1.0.3
check "the program is still there" test -s "$program"

check "msiexec /x removes it quietly" wine msiexec /x "$(win "$dir/later.msi")" /qn
check "the program is gone" test ! -e "$program"
check "its licence is gone" test ! -e "${program%/*}/LICENSE.txt"
check "no empty folder is left" test ! -e "$drive_c/Program Files/Quorvel"
check "the shortcut is gone" test "$(shortcut_count)" = 0
check "the entry is gone" test -z "$(entries)"

report
