#!/bin/bash
# Composing against a piece-by-piece copy of the same characters: first the
# level-1 data read misses per call, counted by valgrind's cache simulation
# (which the machine's load does not move), then the times, the sides taken
# in turns, with the misses beside them. Exits non-zero if a goal is missed.
#   compose.sh BENCH_BUILD_DIR [ROUNDS]
set -euo pipefail
program=$1/bench/compose_bench
rounds=${2:-41}
work=$(mktemp -d "$1/compose-misses.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Two calls a side and case keep the simulation to a few seconds.
valgrind --tool=callgrind --cache-sim=yes --collect-atstart=no \
    --callgrind-out-file="$work/out" "$program" --count-misses=2 >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    exit 1
}
# Each dump is named "SIDE QUOTES SIZE CALLS"; its summary holds the counts.
for dump in "$work"/out.*; do
    awk '/^desc: Trigger: Client Request:/ { name = $5 " " $6 " " $7; calls = $8 }
         /^events:/ { for (i = 2; i <= NF; i++) if ($i == "D1mr") column = i }
         /^summary:/ { print name, ($column + 0) / calls }' "$dump"
done >"$work/misses"
"$program" --rounds="$rounds" --misses="$work/misses"
