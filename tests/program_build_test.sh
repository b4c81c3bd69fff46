#!/bin/bash
# The program builds with nothing but what ./run.sh installs: configures and
# builds the `release` preset, exactly as ./run.sh does, in a folder of its
# own, with every CMake package that only the tests and benchmarks use made
# unfindable. Fails if building the program reaches for one of them.
#   program_build_test.sh SOURCE_DIR
set -euo pipefail
src=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# GoogleTest, Xlib (the bare X11 window of the benchmarks) and Qt Test.
test_only=(GTest X11 Qt6Test)
disabled=()
for name in "${test_only[@]}"; do
    disabled+=("-DCMAKE_DISABLE_FIND_PACKAGE_$name=ON")
done

if ! cmake -S "$src" --preset release -B "$dir/build" "${disabled[@]}" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "FAIL: the program's build does not configure without the test-only packages"
    exit 1
fi
if ! cmake --build "$dir/build" >"$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log"
    echo "FAIL: the program does not build without the test-only packages"
    exit 1
fi
[[ -x $dir/build/app/headwright ]] || {
    echo "FAIL: no program in build/app/headwright"
    exit 1
}
# The program alone: no test, benchmark or lint target comes with it.
extra=$(cmake --build "$dir/build" --target help | grep -E -i 'test|bench|fuzz|lint' || true)
[[ -z $extra ]] || {
    echo "FAIL: the program's build also makes:"
    echo "$extra"
    exit 1
}
echo "the program builds alone, without ${test_only[*]}"
