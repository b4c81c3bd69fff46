# Checks for the shell tests, sourced by them: each check runs a command,
# counts it, and on a failure names it with the end of what it printed;
# `report` prints the count and fails if any check did; `copy_tree` gives a
# test a copy of the source tree to build in.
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

# copy_tree SOURCE_DIR: a copy of the source tree, without its build folders,
# dist and .git, in $tree, inside a folder $dir of its own that is removed
# when the test ends; builds in it take 4 jobs, and ccache takes their paths
# relative to it.
copy_tree() {
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    tree=$dir/headwright
    mkdir -p "$tree"
    tar -C "$1" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -C "$tree" -xf -
    export CMAKE_BUILD_PARALLEL_LEVEL=4 CCACHE_BASEDIR=$tree
}
