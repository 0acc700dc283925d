#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS (default 20) from the committed seed corpus.
# New inputs and any crashing input go to the run directory, never into the source tree.
# Usage: run-fuzzer.sh FUZZER SEED_CORPUS RUN_DIR
set -euo pipefail
fuzzer=$1 seeds=$2 run=$3
seconds=${FUZZ_SECONDS:-20}
rm -rf "$run"
mkdir -p "$run/corpus"
dict_args=()
dict="$(dirname "$0")/$(basename "$seeds").dict"
[ -f "$dict" ] && dict_args=(-dict="$dict")
# halt_on_error: the first sanitizer report ends the run; leaks are looked for too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=320 -print_final_stats=1 \
  -artifact_prefix="$run/" "${dict_args[@]}" "$run/corpus" "$seeds" > "$run/log" 2>&1 || status=$?
grep -E '^Done [0-9]+ runs|stat::number_of_executed_units' "$run/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$run/log"
  for artifact in "$run"/crash-* "$run"/leak-* "$run"/timeout-* "$run"/oom-*; do
    [ -f "$artifact" ] || continue
    echo "input kept in $artifact:"
    od -A d -c "$artifact" | head -n 20
  done
  exit "$status"
fi
