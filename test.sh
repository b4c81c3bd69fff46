#!/bin/bash
# Installs what is missing, builds, and runs the test suite through CTest:
# once in the test build (with the lint checks), once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (with the fuzz target), and
# for the Windows program, cross-compiled and run under Wine; then, for a
# whole run on a machine that is not Debian 13 itself, all of it again inside
# a Debian 13 system of its own (tests/debian13/run.sh;
# HEADWRIGHT_SKIP_DEBIAN13=1 skips that, except under CI). Every preset runs
# even when an earlier one fails; the run then exits non-zero and names each
# preset that failed and the tests that failed in it.
#
#   ./test.sh                  every preset, every test, and the Debian 13 lane
#   ./test.sh PRESET...        those presets whole (test, sanitize, windows)
#   ./test.sh LANE             the tests whose names match LANE (a CTest -R
#                              pattern, e.g. form1.x11 or 'robustness|monkey'),
#                              in every preset that has one
#   ./test.sh PRESET... LANE   those tests in those presets
#   ./test.sh ... -- ARG...    ARG... passed on to CTest (e.g. -- -L x11)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

HEADWRIGHT_TEST_PRESETS=(test sanitize windows)

# Reads the command line into the presets to run, the lane pattern and the
# extra CTest arguments.
headwright_test_arguments() {
    presets=() lane="" ctest_extra=()
    local arg known
    while (($#)); do
        arg=$1
        shift
        case $arg in
        -h | --help)
            sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//'
            exit 0
            ;;
        --)
            ctest_extra=("$@")
            break
            ;;
        esac
        known=0
        for preset in "${HEADWRIGHT_TEST_PRESETS[@]}"; do
            [[ $arg == "$preset" ]] && known=1
        done
        if ((known)); then
            presets+=("$arg")
        elif [[ -z $lane ]]; then
            lane=$arg
        else
            echo "test.sh: one lane pattern at most (join several with '|'): $lane, $arg" >&2
            exit 2
        fi
    done
    whole=0
    if ((${#presets[@]} == 0)) && [[ -z $lane ]] && ((${#ctest_extra[@]} == 0)); then
        whole=1
    fi
    ((${#presets[@]})) || presets=("${HEADWRIGHT_TEST_PRESETS[@]}")
}

# Whether PRESET's suite has a test matching the lane pattern (configuring
# its folder first if need be).
headwright_test_has_lane() {
    local preset=$1 dir
    dir=$(headwright_build_dir "$preset")
    if [[ ! -f $dir/CMakeCache.txt ]]; then
        echo "$preset: configuring"
        (headwright_step "configuring $preset" cmake --preset "$preset" -S "$HEADWRIGHT_ROOT") ||
            return 0 # let the build say what is wrong
    fi
    # grep reads the whole list: with -q it would stop at the first match,
    # and CTest, cut off, would fail the pipeline.
    (cd "$HEADWRIGHT_ROOT" && ctest --preset "$preset" -N -R "$lane" 2>/dev/null) |
        grep '^ *Test *#' >/dev/null
}

# Builds and tests one preset; on a failure, adds it to `failed` with the
# names of its failed tests, and goes on.
headwright_test_preset() {
    local preset=$1 dir args=(-j "$((jobs + 2))")
    dir=$(headwright_build_dir "$preset")
    [[ -n $lane ]] && args+=(-R "$lane")
    args+=("${ctest_extra[@]}")
    if ! (headwright_build "$preset"); then
        failed+=("$preset (did not build)")
        return 0
    fi
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    if ! (headwright_test "$preset" "${args[@]}"); then
        local names
        names=$(sed -n 's/^[0-9]*://p' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null |
            paste -sd ' ' -)
        failed+=("$preset${names:+: $names}")
    fi
}

# Tests each chosen preset, then, on a whole run, the Debian 13 lane, and
# ends with the run's report: "passed: ..." naming each part that ran, or
# "failed: ..." naming each that failed, and a non-zero status.
headwright_test_run() {
    failed=()
    for preset in "${presets[@]}"; do
        headwright_test_preset "$preset"
    done
    # The whole suite again on Debian 13, for a whole run only, unless a
    # person asks to skip it (CI never skips it); a skipped lane is not
    # counted as passed.
    if ((whole)); then
        if [[ ${HEADWRIGHT_SKIP_DEBIAN13:-} == 1 && ${CI:-} != true ]]; then
            echo "debian13: skipped (HEADWRIGHT_SKIP_DEBIAN13=1)"
        else
            presets+=(debian13)
            headwright_test_debian13 || failed+=("debian13 (build/logs/debian13*.log)")
        fi
    fi
    if ((${#failed[@]})); then
        echo "failed: ${#failed[@]} of ${#presets[@]} parts of the run:" >&2
        printf '    %s\n' "${failed[@]}" >&2
        exit 1
    fi
    echo "passed: ${presets[*]}${lane:+ (tests matching \"$lane\")}"
}

headwright_test_debian13() {
    "$HEADWRIGHT_ROOT/tests/debian13/run.sh"
}

headwright_test_main() {
    headwright_test_arguments "$@"
    headwright_log_start test
    headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_TEST_PACKAGES[@]}" \
        "${HEADWRIGHT_WINDOWS_PACKAGES[@]}"
    # CTest runs two more tests than this at a time (see tests/CMakeLists.txt).
    jobs=$(nproc)
    # The suite's builds go through ccache, so that a new clone recompiles only
    # what changed since the last run on this machine (paths inside the clone
    # are taken relative to it). The reproducibility check builds without it.
    if command -v ccache >/dev/null; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
        export CCACHE_BASEDIR=$HEADWRIGHT_ROOT
    fi

    if [[ -n $lane ]]; then
        chosen=()
        for preset in "${presets[@]}"; do
            headwright_test_has_lane "$preset" && chosen+=("$preset")
        done
        if ((${#chosen[@]} == 0)); then
            echo "failed: no test matches '$lane' in ${presets[*]} (ctest --preset PRESET -N lists them)" >&2
            exit 1
        fi
        presets=("${chosen[@]}")
    fi

    headwright_test_run
}

# Sourced (by the suite's own tests), it only defines the functions above.
[[ ${BASH_SOURCE[0]} != "$0" ]] || headwright_test_main "$@"
