#!/bin/bash
# Makes the installer from headwright.wxs with wixl, then sets in its tables
# what wixl leaves out or writes otherwise, and makes the same inputs give the
# same bytes. Run in the folder that holds the .wxs, headwright.exe,
# headwright.ico and LICENSE.txt.
#   make-msi.sh OUTPUT.msi VERSION PRODUCT_CODE FILE_VERSION EPOCH
# VERSION is the installer's (1.0.2), FILE_VERSION the program's version
# record (1.0.0.2), EPOCH the time in seconds that the package carries.
#
# - The Start menu shortcut points at the installed program (a plain
#   shortcut; wixl writes it advertised, pointing at the feature).
# - The File table gives the program's version and language, so that
#   Windows Installer's file replacement rules treat it as the versioned file
#   it is (and, being versioned, it has no file hash).
# - ARPINSTALLLOCATION is set to the install folder once it is known, for the
#   Add/Remove Programs entry's InstallLocation.
# - The times (the summary's and the cabinet's) are EPOCH, and the package
#   code is derived from the package's content: the same inputs make the
#   same package, and a different content a different package code.
set -euo pipefail
out=$1 version=$2 product_code=$3 file_version=$4 epoch=$5
export TZ=UTC
# wixl and msibuild write the time they run at; the cabinet holds the
# files' times, which faketime leaves as they are (NO_FAKE_STAT).
at=(env NO_FAKE_STAT=1 faketime -f "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')")
touch -d "@$epoch" headwright.exe headwright.ico LICENSE.txt

"${at[@]}" wixl -a x64 -D "Version=$version" -D "ProductCode=$product_code" \
    -D Program=headwright.exe -o "$out" headwright.wxs
"${at[@]}" msibuild "$out" -q "UPDATE Shortcut SET Target = '[#headwright.exe]' WHERE Shortcut = 'StartMenuShortcut'"
"${at[@]}" msibuild "$out" -q "UPDATE File SET Version = '$file_version', Language = '1033' WHERE File = 'headwright.exe'"
"${at[@]}" msibuild "$out" -q "DELETE FROM MsiFileHash WHERE File_ = 'headwright.exe'"
"${at[@]}" msibuild "$out" -q "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('SetARPINSTALLLOCATION', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')"
"${at[@]}" msibuild "$out" -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('SetARPINSTALLLOCATION', 1001)"

# The package code: first a fixed one in place of the random one wixl chose,
# then a name-based (version 5 style) UUID from the version and the content.
subject=$(msiinfo suminfo "$out" | sed -n 's/^Subject: //p')
author=$(msiinfo suminfo "$out" | sed -n 's/^Author: //p')
template=$(msiinfo suminfo "$out" | sed -n 's/^Template: //p')
"${at[@]}" msibuild "$out" -s "$subject" "$author" "$template" "{00000000-0000-0000-0000-000000000000}"
digest=$(cat <(echo "$version") "$out" | sha256sum | cut -c1-32)
digest=${digest^^}
variant=$(printf '%X' $(((16#${digest:16:1} & 3) | 8)))
package_code="{${digest:0:8}-${digest:8:4}-5${digest:13:3}-$variant${digest:17:3}-${digest:20:12}}"
"${at[@]}" msibuild "$out" -s "$subject" "$author" "$template" "$package_code"
