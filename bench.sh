#!/bin/bash
# Installs what is missing, builds the benchmarks, and prints Headwright's
# start-up, memory, composing and Tags figures against their references.
# Exits non-zero if a figure misses its goal.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cd "$HEADWRIGHT_ROOT"

headwright_log_start bench
headwright_install "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_BENCH_PACKAGES[@]}"
headwright_build bench
bench=$HEADWRIGHT_ROOT/build-bench

status=0
echo
echo "== Start-up and memory =="
tests/with-xvfb.sh bench/startup.sh "$bench" "${HEADWRIGHT_STARTUP_RUNS:-31}" || status=1
echo
echo "== Composing =="
"$bench/bench/compose_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_min_warmup_time=0.1 >>"$HEADWRIGHT_LOG" 2>&1 || status=1
sed -n '/^Composing four values/,$p' "$HEADWRIGHT_LOG"
echo
echo "== Tags =="
"$bench/bench/tags_bench" 2>>"$HEADWRIGHT_LOG" || status=1
exit "$status"
