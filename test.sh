#!/bin/bash
# Installs what is missing, builds, and runs the whole test suite through
# CTest: once in the test build (with the lint checks), once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (with the fuzz target), and
# for the Windows program, cross-compiled and run under Wine; then, unless
# this machine is Debian 13 itself, all of it again inside a Debian 13 system
# of its own (tests/debian13/run.sh; HEADWRIGHT_SKIP_DEBIAN13=1 skips that,
# except under CI). Exits non-zero if anything fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_log_start test
headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_TEST_PACKAGES[@]}" \
    "${HEADWRIGHT_WINDOWS_PACKAGES[@]}"
jobs=$(nproc)

headwright_build test
headwright_build sanitize
headwright_build windows
headwright_test test -j "$jobs"
headwright_test sanitize -j "$jobs"
headwright_test windows -j "$jobs"
"$HEADWRIGHT_ROOT/tests/debian13/run.sh"
