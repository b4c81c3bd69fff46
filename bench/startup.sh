#!/bin/bash
# Start-up to first paint, and resident memory then, for Headwright against a
# bare Qt window with the same controls and a bare X11 window, all on one X
# server, in alternating runs. Prints medians and the ratios to the Qt floor.
#   startup.sh BENCH_BUILD_DIR [RUNS]
# Run it under tests/with-xvfb.sh (bench.sh does).
set -euo pipefail
build=$1
runs=${2:-31}
bench=$build/bench
probe=$bench/libfirstpaint_probe.so
declare -A programs=(
    [headwright]="$build/app/headwright"
    [qt-floor]="$bench/startup_floor"
    [x11-floor]="$bench/x11_floor"
)
order=(headwright qt-floor x11-floor)
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

one() { # one NAME: prints "ms kb"
    local name=$1
    if [[ $name == x11-floor ]]; then
        "$bench/launch" "${programs[$name]}"
    else
        QT_QPA_PLATFORM=xcb LD_PRELOAD=$probe "$bench/launch" "${programs[$name]}" 2>/dev/null
    fi
}

# A first round that is not counted, so that every file is in the page cache.
for name in "${order[@]}"; do one "$name" >/dev/null; done
for ((i = 0; i < runs; i++)); do
    for name in "${order[@]}"; do one "$name" >>"$results/$name"; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A ms kb
for name in "${order[@]}"; do
    ms[$name]=$(cut -d' ' -f1 "$results/$name" | median)
    kb[$name]=$(cut -d' ' -f2 "$results/$name" | median)
done

echo "Start-up to first paint on Xvfb, median of $runs alternating runs"
printf '%-12s %12s %12s %12s %12s\n' program "time (ms)" "x Qt floor" "RSS (KiB)" "x Qt floor"
for name in "${order[@]}"; do
    printf '%-12s %12.2f %12.3f %12d %12.3f\n' "$name" "${ms[$name]}" \
        "$(awk -v a="${ms[$name]}" -v b="${ms[qt-floor]}" 'BEGIN { print a / b }')" \
        "${kb[$name]}" \
        "$(awk -v a="${kb[$name]}" -v b="${kb[qt-floor]}" 'BEGIN { print a / b }')"
done
# Instructions to first paint, counted by callgrind: the same for every run,
# so this shows what Headwright adds even where the times above are noisy.
if command -v valgrind >/dev/null; then
    declare -A ir
    for name in headwright qt-floor; do
        QT_QPA_PLATFORM=xcb LD_PRELOAD=$probe valgrind --tool=callgrind \
            --callgrind-out-file="$results/callgrind.$name" "${programs[$name]}" >/dev/null 2>&1 || true
        ir[$name]=$(awk '/^summary:/ { print $2 }' "$results/callgrind.$name")
    done
    echo
    echo "Instructions to first paint (callgrind, one run each)"
    printf '%-12s %14s %12s\n' program instructions "x Qt floor"
    for name in headwright qt-floor; do
        printf '%-12s %14d %12.4f\n' "$name" "${ir[$name]}" \
            "$(awk -v a="${ir[$name]}" -v b="${ir[qt-floor]}" 'BEGIN { print a / b }')"
    done
fi
echo
awk -v t="${ms[headwright]}" -v tf="${ms[qt-floor]}" -v m="${kb[headwright]}" -v mf="${kb[qt-floor]}" \
    'BEGIN { ok = t / tf <= 1.10 && m / mf <= 1.10
             printf "goal: Headwright at most 1.10 x the Qt floor in time and memory: %s\n", ok ? "met" : "MISSED"
             exit ok ? 0 : 1 }'
