#!/bin/bash
# clang-tidy's kept results never hide a finding: on a one-unit project of its
# own, with a cache folder of its own, a unit found clean is skipped while its
# input stays the same (in a copy at another path too), and is checked again
# when its header, the checks' configuration or its compile command changes.
# The header filter is handed to clang-tidy 19 alone, on its command line.
#   tidy_cache_test.sh SOURCE_DIR
set -uo pipefail
src=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/checks.sh"
tidy=$src/tests/tidy_cached.py
cache=$dir/cache

# project DIR [FLAG...]: a unit that includes its own header, and its
# compile command.
project() {
    local root=$1
    shift
    mkdir -p "$root/src" "$root/build"
    [[ -f $root/src/.clang-tidy ]] || printf '%s\n' "Checks: '-*,modernize-use-nullptr'" \
        "WarningsAsErrors: '*'" "HeaderFilterRegex: '/src/[^/]*\\.h\$'" >"$root/src/.clang-tidy"
    [[ -f $root/src/unit.h ]] || printf '%s\n' '#pragma once' 'inline int* none() { return nullptr; }' \
        >"$root/src/unit.h"
    printf '%s\n' '#include "unit.h"' 'int main() { return none() == nullptr ? 0 : 1; }' >"$root/src/unit.cpp"
    local command="clang++ -std=c++20 $* -I$root/src -o unit.o -c $root/src/unit.cpp"
    printf '[{"directory": "%s", "command": "%s", "file": "%s"}]\n' \
        "$root/build" "$command" "$root/src/unit.cpp" >"$root/build/compile_commands.json"
}

# run ROOT: tidy_cached.py over the unit, its output in $dir/out.
run() {
    "$tidy" "$1/src" "$1/build" "$cache" 1 "$1/src/unit.cpp" >"$dir/out" 2>&1
}

# expect ROOT clean|findings FROM_CACHE(0|1)
expect() {
    local status=0
    run "$1" || status=$?
    cat "$dir/out"
    case $2 in
    clean) ((status == 0)) && grep -q "1 files clean ($3 unchanged since last found clean)" "$dir/out" ;;
    findings) ((status == 1)) && grep -q 'modernize-use-nullptr' "$dir/out" ;;
    esac
}

# fence VERSION_TEXT [ARGUMENT]: for clang-tidy --version's VERSION_TEXT, the
# workaround's arguments are ARGUMENT alone, or none without it.
fence() {
    python3 - "$src/tests" "$@" <<'EOF'
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import tidy_cached
config = "Checks: '-*'\nHeaderFilterRegex: '/src/[^/]*\\.h$'\n"
got = tidy_cached.header_filter_workaround(config, sys.argv[2])
sys.exit(0 if got == sys.argv[3:] else f"arguments: {got}")
EOF
}
check "clang-tidy 19 is given the header filter" \
    fence "Debian LLVM version 19.1.7" '--header-filter=/src/[^/]*\.h$'
check "clang-tidy 14 is not" fence "Debian LLVM version 14.0.6"
check "nor clang-tidy 20" fence "Ubuntu LLVM version 20.1.2"

a=$dir/a/project
project "$a"
check "a clean unit is checked" expect "$a" clean 0
check "and skipped while nothing changes" expect "$a" clean 1

cp "$a/src/unit.h" "$dir/unit.h"
printf '%s\n' 'inline int* zero() { return 0; }' >>"$a/src/unit.h"
check "a finding in its header is found, though the unit is unchanged" expect "$a" findings
check "and found again on the next run" expect "$a" findings
cp "$dir/unit.h" "$a/src/unit.h"
check "the header as it was: skipped again" expect "$a" clean 1

b=$dir/elsewhere/deeper/copy
mkdir -p "$b/src"
cp "$a/src/.clang-tidy" "$a/src/unit.h" "$b/src/"
project "$b"
check "the same unit in a copy at another path is skipped" expect "$b" clean 1

printf '%s\n' "Checks: '-*,modernize-use-nullptr,bugprone-*'" "WarningsAsErrors: '*'" >"$b/src/.clang-tidy"
check "other checks: the unit is checked again" expect "$b" clean 0

project "$b" -DHEADWRIGHT_OTHER=1
check "another compile command: the unit is checked again" expect "$b" clean 0
report
