#!/bin/bash
# The Debian package as a distribution checks it: makes it with
# `cpack -G DEB` (or takes the .deb it is given) and runs lintian on it, with the pedantic and informational
# tags shown too. No error and no warning may remain, nor a hardening flag
# missing; the rest is printed.
#   lintian_test.sh BUILD_DIR | PACKAGE.deb
set -uo pipefail

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/checks.sh"

if [[ $1 == *.deb ]]; then
    deb=$1
else
    (cd "$1" && cpack -G DEB -B "$dir/deb" >"$dir/cpack.log" 2>&1) || cat "$dir/cpack.log"
    debs=("$dir"/deb/headwright_*.deb)
    deb=${debs[0]}
fi
check "there is the package" test -s "$deb"
# lintian says, as root, that it would rather not run as root: not a finding.
lintian --pedantic --display-info "$deb" >"$dir/lintian.out" 2>"$dir/lintian.err"
trouble=$(grep -v '^running with root privileges is not recommended!$' "$dir/lintian.err")
echo "$(lintian --version) on $(basename "$deb"):"
cat "$dir/lintian.out"
[[ -z $trouble ]] || echo "$trouble"
check "lintian ran without trouble" test -z "$trouble"
check "lintian finds no error" bash -c "! grep '^E: ' '$dir/lintian.out'"
check "lintian finds no warning" bash -c "! grep '^W: ' '$dir/lintian.out'"
# Debian's hardening and a stripped program: lintian tells of these as
# information only.
check "lintian finds no hardening missing and no unneeded section" \
    bash -c "! grep -E '^.: headwright: (hardening-|binary-has-unneeded-section)' '$dir/lintian.out'"

report
