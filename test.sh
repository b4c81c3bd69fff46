#!/bin/bash
# Installs what is missing, builds, and runs the whole test suite through CTest.
# Exits non-zero if anything fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_TEST_PACKAGES[@]}"
headwright_build
ctest --test-dir "$HEADWRIGHT_BUILD" --output-on-failure -j "$(nproc)"
