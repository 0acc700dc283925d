#!/usr/bin/env bash
# Runs the three benches from a build directory and prints their rows as one table.
#   bench/run-bench.sh BUILD_DIR   (RUNS, WARMUPS and CLICKS override the defaults)
set -euo pipefail
build=${1:-build}
bin="$build/bench"
echo "| Measure | Kolibra | Reference | Kolibra / reference | Target | Holds |"
echo "| --- | --- | --- | --- | --- | --- |"
"$bin/startup_bench" --runs "${RUNS:-20}" --warmups "${WARMUPS:-2}" "$build/app/Kolibra" "$bin/kolibra_baseline"
"$bin/click_bench" --clicks "${CLICKS:-1000}" 2>/dev/null
"$bin/core_bench" --benchmark_min_time=0.3 2>/dev/null
