#!/bin/bash
# The suite's own plumbing: what decides that a run, a lane or a test passed.
# - ./test.sh's run report, with stubbed presets: a preset that did not build
#   or whose tests failed is named failed and the run exits non-zero; a
#   skipped Debian 13 lane is not named as passed; a failed one fails the run.
# - the Debian 13 lane's status, with the command run here instead of inside
#   a system: it fails when the command inside fails.
# - each wrapper the lanes run in hands back its command's status:
#   with-xvfb.sh, with-weston.sh, win32/with-wine.sh, screenreader/session.sh,
#   and the shell tests' `check` and `report` (checks.sh).
#   plumbing_test.sh SOURCE_DIR
set -uo pipefail
src=$1
passed=0 failed=0

# This test's own check, not checks.sh's, which it tests: runs COMMAND...,
# counts it, and on a failure names it with the end of what it printed.
#   check DESCRIPTION COMMAND...
check() {
    local what=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        echo "FAIL: $what"
        tail -n 20 <<<"$out" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs ./test.sh's presets and report with each preset's build and tests
# stubbed, and prints what the run printed.
#   run_report UNBUILT FAILED DEBIAN13 SKIP CI ARG...
# UNBUILT: presets that do not build; FAILED: PRESET=TEST,TEST... whose tests
# fail; DEBIAN13: what the Debian 13 lane does (pass or fail); SKIP and CI:
# HEADWRIGHT_SKIP_DEBIAN13 and CI; ARG...: test.sh's own arguments.
run_report() {
    local unbuilt=$1 failing=$2 debian13=$3
    (
        # shellcheck disable=SC2030 # for this run alone
        export HEADWRIGHT_SKIP_DEBIAN13=$4 CI=$5
        shift 5
        # shellcheck source=../test.sh
        source "$src/test.sh"
        # shellcheck disable=SC2034 # read by test.sh
        jobs=1
        headwright_build_dir() { echo "$work/build-$1"; }
        headwright_build() { [[ " $unbuilt " != *" $1 "* ]]; }
        headwright_test() {
            local preset=$1 names i=0 name
            [[ $failing == "$preset="* ]] || return 0
            IFS=, read -r -a names <<<"${failing#*=}"
            mkdir -p "$work/build-$preset/Testing/Temporary"
            for name in "${names[@]}"; do
                i=$((i + 1))
                echo "$i:$name"
            done >"$work/build-$preset/Testing/Temporary/LastTestsFailed.log"
            return 8
        }
        headwright_test_debian13() {
            echo "the Debian 13 lane ran"
            [[ $debian13 == pass ]]
        }
        headwright_test_arguments "$@"
        headwright_test_run
    ) 2>&1
}

# The run's report must end with exactly LINE and the run exit 0.
#   report_passes LINE RUN_REPORT_ARG...
report_passes() {
    local want=$1 out status=0
    shift
    out=$(run_report "$@") || status=$?
    printf '%s\n' "$out"
    ((status == 0)) || {
        echo "the run exited with $status"
        return 1
    }
    [[ $(tail -n 1 <<<"$out") == "$want" ]] || {
        echo "the run's last line is not: $want"
        return 1
    }
}

# The run must exit non-zero, name FAILED among the failed parts, and say
# "passed" nowhere.
#   report_fails FAILED RUN_REPORT_ARG...
report_fails() {
    local want=$1 out status=0
    shift
    out=$(run_report "$@") || status=$?
    printf '%s\n' "$out"
    ((status != 0)) || {
        echo "the run exited with 0"
        return 1
    }
    grep -qxF "    $want" <<<"$out" || {
        echo "the run does not name as failed: $want"
        return 1
    }
    ! grep -q '^passed' <<<"$out" || {
        echo "the run says it passed"
        return 1
    }
}

check "every preset passes: the report names each" \
    report_passes "passed: test windows" "" "" pass "" "" test windows
check "a preset that did not build is named failed" \
    report_fails "sanitize (did not build)" "sanitize" "" pass "" "" test sanitize windows
check "a preset whose tests failed is named with them" \
    report_fails "windows: windows.96 windows.monkey" "" "windows=windows.96,windows.monkey" \
    pass "" "" test sanitize windows
check "a whole run with the Debian 13 lane skipped does not name it" \
    report_passes "passed: test sanitize windows" "" "" pass 1 ""
check "a whole run with the Debian 13 lane skipped does not run it" \
    bash -c '! grep -q "the Debian 13 lane ran" <<<"$1"' - "$(run_report "" "" pass 1 "")"
check "under CI the Debian 13 lane runs even when asked to skip, and is named" \
    report_passes "passed: test sanitize windows debian13" "" "" pass 1 true
check "a whole run names a failed Debian 13 lane failed" \
    report_fails "debian13 (build/logs/debian13*.log)" "" "" fail "" ""

# Runs the Debian 13 lane's command step with the command run here, not
# inside a system, and exits with the step's status.
lane_status() {
    (
        # shellcheck source=debian13/run.sh
        source "$src/tests/debian13/run.sh"
        in_root() {
            shift
            "$@"
        }
        # shellcheck disable=SC2034 # read by run.sh
        HEADWRIGHT_BUILD=$work/lane HEADWRIGHT_LOG=$work/lane/debian13.log
        mkdir -p "$HEADWRIGHT_BUILD/logs" "$work/lane/root"
        run_inside "$work/lane/root" "$@"
    )
}

# COMMAND... exits with exactly STATUS.
#   exits_with STATUS COMMAND...
exits_with() {
    local want=$1 status=0
    shift
    "$@" || status=$?
    ((status == want)) || {
        echo "exited with $status, not $want"
        return 1
    }
}

check "the Debian 13 lane passes when the command inside passes" exits_with 0 lane_status true
check "the Debian 13 lane fails when the command inside fails" exits_with 1 lane_status false
check "the Debian 13 lane fails when the command inside exits with 3" \
    exits_with 1 lane_status bash -c 'echo the suite; exit 3'

# The wrappers, each handed a command that passes and one that exits with 3.
for wrapper in "tests/with-xvfb.sh" "tests/with-weston.sh" "tests/with-weston.sh --xwayland" \
    "tests/screenreader/session.sh"; do
    read -r -a words <<<"$wrapper"
    words[0]=$src/${words[0]}
    check "$wrapper hands back a command's status 3" exits_with 3 "${words[@]}" bash -c 'exit 3'
    check "$wrapper hands back a command's status 0" exits_with 0 "${words[@]}" true
done
check "tests/with-xvfb.sh gives the command an X display" \
    "$src/tests/with-xvfb.sh" bash -c '[[ -n $DISPLAY ]] && xdpyinfo >/dev/null'
wine=$src/tests/win32/with-wine.sh
if check "tests/win32/with-wine.sh makes a prefix" "$wine" "$work/wineprefix" init; then
    check "tests/win32/with-wine.sh run hands back a Windows program's status 3" \
        exits_with 3 "$wine" "$work/wineprefix" run 96 cmd /c exit 3
    check "tests/win32/with-wine.sh run hands back a Windows program's status 0" \
        exits_with 0 "$wine" "$work/wineprefix" run 96 cmd /c exit 0
    check "tests/win32/with-wine.sh shell hands back a command's status 3" \
        exits_with 3 "$wine" "$work/wineprefix" shell 96 bash -c 'exit 3'
    "$wine" "$work/wineprefix" remove >/dev/null 2>&1
fi

# The shell tests' own checks, in a shell of their own.
checks_status() { # checks_status COMMAND...: one check of COMMAND, then report
    (
        source "$src/tests/checks.sh"
        check "a check" "$@"
        report
    )
}
check "checks.sh: report fails after a failed check" exits_with 1 checks_status false
check "checks.sh: report passes after a passed check" exits_with 0 checks_status true

# (The counts are this script's own: test.sh's `failed`, sourced above, lives
# in the subshells.)
# shellcheck disable=SC2031,SC2128
echo "$passed passed, $failed failed"
# shellcheck disable=SC2031
((failed == 0))
