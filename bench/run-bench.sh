#!/usr/bin/env bash
# Runs the three benches from a build directory and prints their rows as one table.
#   bench/run-bench.sh BUILD_DIR   (RUNS, WARMUPS and CLICKS override the defaults)
# The benches' own reports and diagnostics go to BUILD_DIR/bench/bench.log.
set -euo pipefail
build=${1:-build}
bin="$build/bench"
log="$bin/bench.log"
: >"$log"
trap 'echo "make bench failed; see $log" >&2; tail -n 20 "$log" >&2' ERR
echo "| Measure | Kolibra | Reference | Kolibra / reference | Target | Holds |"
echo "| --- | --- | --- | --- | --- | --- |"
"$bin/startup_bench" --runs "${RUNS:-40}" --warmups "${WARMUPS:-2}" "$build/app/Kolibra" "$bin/kolibra_baseline" 2>>"$log"
"$bin/click_bench" --clicks "${CLICKS:-1000}" 2>>"$log"
"$bin/core_bench" --benchmark_min_time=0.3 2>>"$log"
if [ -x "$bin/x87_bench" ]; then "$bin/x87_bench" --benchmark_min_time=0.3 2>>"$log"; fi
