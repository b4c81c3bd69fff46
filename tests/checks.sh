# Checks for the shell tests, sourced by them: each check runs a command,
# counts it, and on a failure names it with the end of what it printed;
# `report` prints the count and fails if any check did.
# shellcheck shell=bash
passed=0 failed=0

check() { # check DESCRIPTION COMMAND...
    local what=$1 out
    shift
    out=$(mktemp)
    if "$@" >"$out" 2>&1; then
        passed=$((passed + 1))
    else
        echo "FAIL: $what"
        tail -n 20 "$out" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
    rm -f "$out"
}

report() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
}
