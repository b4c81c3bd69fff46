#!/bin/bash
# Installs what is missing and builds a release: the Debian package, the
# Windows program and its installer, put with their SHA256SUMS into dist/.
# The same commit gives the same files wherever and whenever it is built.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_log_start package
headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_PACKAGE_PACKAGES[@]}"
headwright_build release
# (Only this version's package: one of an earlier version or name goes first.)
headwright_step "making the Debian package" bash -c \
    "cd '$HEADWRIGHT_BUILD' && rm -f headwright_*.deb && cpack -G DEB"
# The maker's web address is a setting of the release build (build/, e.g.
# cmake --preset release -DMakerWebAddress=...): the Windows program and its
# installer get the same one.
headwright_build windows msi "-DMakerWebAddress=$(headwright_setting "$HEADWRIGHT_BUILD" MakerWebAddress)"

dist=$HEADWRIGHT_ROOT/dist
windows=$(headwright_build_dir windows)
rm -rf "$dist"
mkdir -p "$dist"
cp "$HEADWRIGHT_BUILD"/headwright_*.deb "$windows/app/headwright.exe" \
    "$windows"/packaging/windows/headwright-*.msi "$dist/"
files=("$(basename "$HEADWRIGHT_BUILD"/headwright_*.deb)" headwright.exe
    "$(basename "$windows"/packaging/windows/headwright-*.msi)")
(cd "$dist" && sha256sum -- "${files[@]}" >SHA256SUMS)
echo "dist: ${files[*]} SHA256SUMS"
sed 's/^/    /' "$dist/SHA256SUMS"
