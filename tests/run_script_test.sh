#!/bin/bash
# What ./run.sh says, on a copy of the tree: without a graphical session it
# builds the program, says plainly that one is needed, does not start the
# program and ends with a non-zero status; with a compile error it names the
# failed build and never says "built".
#   run_script_test.sh SOURCE_DIR
set -uo pipefail
src=$1
source "$(dirname "$0")/checks.sh"
copy_tree "$src"

run() { # run OUT ENV_ARGS...: ./run.sh under env ENV_ARGS, its output in OUT and its status in OUT.status
    local out=$1
    shift
    (cd "$tree" && env "$@" ./run.sh) >"$out" 2>&1
    echo $? >"$out.status"
}
says() { grep -qF -- "$2" "$1"; }
fails() { [[ $(<"$1.status") != 0 ]]; }

run "$dir/headless" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
cat "$dir/headless"
check "without a session, it builds" says "$dir/headless" "release: built"
check "without a session, the program is there" test -x "$tree/build/app/headwright"
check "without a session, it says that one is needed" \
    says "$dir/headless" "Headwright needs a graphical session"
check "without a session, it does not start the program" bash -c "! grep -q starting '$dir/headless'"
check "without a session, it ends with a non-zero status" fails "$dir/headless"

echo '#error a compile error planted by the test' >>"$tree/app/main.cpp"
# A display that does not exist: were the program built and started, it
# would end at once.
run "$dir/broken" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000
cat "$dir/broken"
check "with a compile error, it names the failed build" \
    says "$dir/broken" "failed: building release"
check "with a compile error, it never says built" bash -c "! grep -qw built '$dir/broken'"
check "with a compile error, it ends with a non-zero status" fails "$dir/broken"
report
