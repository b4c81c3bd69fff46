#!/bin/bash
# The same commit gives the same bytes: builds the committed tree twice, in
# two folders at different paths, one after the other (so at different
# times), the first under umask 022 and the second under 077 (and another
# time zone and locale), and compares what a release ships: the Linux
# program, its .deb, headwright.exe and the MSI. On a difference, diffoscope
# (when installed) says where. Each .deb's members and files must have the
# modes a package installs with (directories 0755, files 0644 or 0755, all
# root's), whatever the umask they were built under.
#   reproducible_test.sh SOURCE_DIR
set -uo pipefail
src=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/checks.sh"
unset SOURCE_DATE_EPOCH
# Every object compiled here, from these two trees: none from a cache.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
jobs=4

# A copy of the committed tree: a clone of HEAD, or the files themselves
# where there is no git.
copy() {
    mkdir -p "$(dirname "$1")"
    if git -C "$src" rev-parse --verify -q HEAD >/dev/null; then
        git clone -q --no-hardlinks "$src" "$1"
    else
        mkdir -p "$1" && tar -C "$src" --exclude='./build*' --exclude=./dist -cf - . | tar -C "$1" -xf -
    fi
}

build() { # build TREE: the four files, in TREE/build and TREE/build-windows
    (
        cd "$1" &&
            cmake --preset release &&
            cmake --build --preset release -j "$jobs" &&
            (cd build && cpack -G DEB) &&
            cmake --preset windows &&
            cmake --build --preset windows -j "$jobs" --target msi
    ) >"$1.log" 2>&1 || { tail -n 30 "$1.log"; return 1; }
}

first=$dir/a/headwright
second=$dir/elsewhere/deeper/other-name
copy "$first" && copy "$second" || exit 1
# umask UMASK COMMAND...: runs COMMAND under that umask, which it checks first.
under_umask() {
    local mask=$1
    shift
    (umask "$mask" && test "$(umask)" = "0$mask" && "$@")
}
check "the first copy builds under umask 022" under_umask 022 build "$first"
check "the second copy builds, later, under umask 077, another time zone and locale" \
    env TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 bash -c \
    "$(declare -f under_umask build) && jobs=$jobs under_umask 077 build '$second'"

same() { # same WHAT PATH
    local a=$first/$2 b=$second/$2
    if ! cmp -s "$a" "$b" && command -v diffoscope >/dev/null; then
        diffoscope --text - "$a" "$b" 2>&1 | head -n 40
    fi
    cmp "$a" "$b"
}
# The first file of each kind that the first build made, by name alone.
first_of() { # first_of FOLDER PATTERN
    local f
    for f in "$1"/$2; do
        [[ -e $f ]] && basename "$f"
        break
    done
}
deb=$(first_of "$first/build" 'headwright_*.deb')
msi=$(first_of "$first/build-windows/packaging/windows" 'headwright-*.msi')
check "the Linux program is the same" same program build/app/headwright
check "the .deb is the same (${deb:-none made})" same deb "build/${deb:-none.deb}"
check "headwright.exe is the same" same exe build-windows/app/headwright.exe
check "the MSI is the same (${msi:-none made})" same msi "build-windows/packaging/windows/${msi:-none.msi}"
# modes DEB: what in DEB has another mode or owner than a package's files
# should: its ar members, the control archive's files, the data archive's
# directories and files. Prints nothing when all are right.
modes() {
    ar tv "$1" | awk '$1 != "rw-r--r--" || $2 != "0/0" { print "ar member: " $0 }'
    dpkg-deb --ctrl-tarfile "$1" | tar -tvf - |
        awk '!(($1 == "-rw-r--r--" || $1 == "drwxr-xr-x") && $2 == "root/root") { print "control: " $0 }'
    dpkg-deb --fsys-tarfile "$1" | tar -tvf - | awk '$2 != "root/root" ||
        !($1 == "drwxr-xr-x" || $1 == "-rw-r--r--" || $1 == "-rwxr-xr-x") { print "data: " $0 }'
}
no_odd_modes() { # no_odd_modes DEB
    local odd
    odd=$(modes "$1")
    [[ -z $odd ]] || { echo "$odd" | head -n 20; return 1; }
    dpkg-deb -c "$1" | grep '^drwxr-xr-x root/root .* \./usr/share/applications/$' >/dev/null
}
check "the umask 022 .deb has only 0755 directories and 0644 or 0755 files" no_odd_modes "$first/build/$deb"
check "the umask 077 .deb has only 0755 directories and 0644 or 0755 files" no_odd_modes "$second/build/$deb"
for f in build/app/headwright "build/$deb" build-windows/app/headwright.exe \
    "build-windows/packaging/windows/$msi"; do
    [[ -f $first/$f ]] && sha256sum "$first/$f" | sed "s|$first/||"
done
report
