#!/bin/bash
# Composing against a piece-by-piece copy of the same characters: first the
# level-1 data read misses per call, counted by cachegrind (which the
# machine's load does not move), then the times, the sides taken in turns,
# with the misses beside them. Exits non-zero if a goal is missed.
#   compose.sh BENCH_BUILD_DIR [ROUNDS]
set -euo pipefail
program=$1/bench/compose_bench
rounds=${2:-41}
work=$(mktemp -d "$1/compose-misses.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A count of one and of three calls after a first; the difference, halved,
# is a call's. Only for the values that do not fit in the level-1 cache.
# Cachegrind counts a read that spans two lines, both missing, as one miss,
# so the figure moves a little with how the reads fall against the lines.
count() { # SIDE QUOTES N CALLS
    valgrind --tool=cachegrind --cache-sim=yes --cachegrind-out-file="$work/$1.$2.$3.$4" \
        "$program" --count-misses "$@" >"$work/$1.$2.$3.$4.log" 2>&1 || {
        cat "$work/$1.$2.$3.$4.log" >&2
        return 1
    }
}
d1mr() { # OUTPUT_FILE: its level-1 data read misses
    awk '/^events:/ { for (i = 2; i <= NF; i++) if ($i == "D1mr") column = i }
         /^summary:/ { print $column + 0 }' "$1"
}
pids=()
for n in 65536 1048576; do
    for quotes in no yes; do
        for side in compose pieces; do
            for calls in 1 3; do
                count "$side" "$quotes" "$n" "$calls" &
                pids+=($!)
                # Four at a time, beside whatever else the machine runs.
                if ((${#pids[@]} >= 4)); then
                    wait "${pids[0]}"
                    pids=("${pids[@]:1}")
                fi
            done
        done
    done
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
for n in 65536 1048576; do
    for quotes in no yes; do
        for side in compose pieces; do
            one=$(d1mr "$work/$side.$quotes.$n.1")
            three=$(d1mr "$work/$side.$quotes.$n.3")
            echo "$side $quotes $n $(((three - one) / 2))"
        done
    done
done >"$work/misses"
"$program" --rounds="$rounds" --misses="$work/misses"
