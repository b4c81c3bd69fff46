#!/bin/bash
# Installs what is missing, builds, and runs the whole test suite through
# CTest: once in the release build (with the lint checks), and once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (with the fuzz target).
# Exits non-zero if anything fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cd "$HEADWRIGHT_ROOT"

headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_TEST_PACKAGES[@]}"
jobs=$(nproc)

headwright_build release
ctest --preset release -j "$jobs"

headwright_build sanitize
ctest --preset sanitize -j "$jobs"
