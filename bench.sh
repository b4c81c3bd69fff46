#!/bin/bash
# Installs what is missing, builds the benchmarks, and prints Headwright's
# start-up, memory, Tags and long-line figures against their references, and
# the Windows program's start-up and memory under Wine against a bare Win32
# window.
# Exits non-zero if a figure misses its goal.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cd "$HEADWRIGHT_ROOT"

headwright_log_start bench
headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_BENCH_PACKAGES[@]}" \
    "${HEADWRIGHT_WINDOWS_PACKAGES[@]}"
headwright_build bench
headwright_build windows
bench=$HEADWRIGHT_ROOT/build-bench

status=0
echo
echo "== Start-up and memory =="
tests/with-xvfb.sh bench/startup.sh "$bench" "${HEADWRIGHT_STARTUP_RUNS:-31}" || status=1
echo
echo "== Tags =="
"$bench/bench/tags_bench" 2>>"$HEADWRIGHT_LOG" || status=1
echo
echo "== Long lines =="
"$bench/bench/longline_bench" 2>>"$HEADWRIGHT_LOG" || status=1
echo
echo "== Windows start-up and memory, under Wine =="
win=$HEADWRIGHT_ROOT/build-windows
prefix=$win/wineprefix-bench
wine=tests/win32/with-wine.sh
"$wine" "$prefix" init >>"$HEADWRIGHT_LOG" 2>&1
"$wine" "$prefix" shell 96 bash -c '
    w() { winepath -w "$1" 2>/dev/null; }
    wine "$(w "$1")" "$2" "floor=$(w "$3")" "headwright=$(w "$4")"' - \
    "$win/bench/win32/win32_launch.exe" "${HEADWRIGHT_WINDOWS_RUNS:-21}" \
    "$win/bench/win32/win32_floor.exe" "$win/app/headwright.exe" 2>>"$HEADWRIGHT_LOG" |
    tee "$win/startup.txt"
"$wine" "$prefix" remove >>"$HEADWRIGHT_LOG" 2>&1
echo "headwright.exe: $(stat -c %s "$win/app/headwright.exe") bytes"
# Goals: at most 1.05 times the floor's time to its first paint, and 1.10
# times its memory.
awk '$1 == "headwright" { if ($4 > 1.05 || $7 > 1.10) bad = 1; seen = 1 }
     END { exit !(seen && !bad) }' "$win/startup.txt" || {
    echo "the Windows program misses its start-up goal (1.05 times the floor's time, 1.10 its memory)"
    status=1
}
exit "$status"
