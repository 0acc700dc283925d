#!/usr/bin/env bash
# Under a low limit on open files (`ulimit -n`), one row a limit: Kolibra either says in one line
# within 5 s that the limit is too low and what it needs, with status 1, or it runs as usual: the
# window maps, takes page changes and a calculation (Qt's drawing threads and the keyboard's
# compose table each need descriptors of their own), writes nothing, and ends with status 0 when
# it is closed. Below 10 it refuses; a plain Qt Widgets program needs 8, but one with a window of
# Kolibra's size dies up to 10 and beyond, for its drawing threads. Descriptors it inherits below
# the limit take their share of the room; those above it take none.
# usage: descriptor_limit_test.sh executable
set -euo pipefail
exe=$(realpath "$1")
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/kolibra_window.sh"
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime

# Milliseconds since START (an $EPOCHREALTIME).
elapsed_ms() {
  local now=$EPOCHREALTIME
  echo $(((${now/./} - ${1/./}) / 1000))
}

# Starts Kolibra under the limit, with stdin, stdout and stderr and the descriptor numbers
# INHERITED (on /dev/null) open, nothing else that this shell holds.
start() {  # start LIMIT [INHERITED...]
  local limit=$1
  shift
  (
    close_inherited
    for fd in "$@"; do eval "exec $fd</dev/null"; done
    ulimit -n "$limit"
    exec "$exe"
  ) </dev/null >"$dir/out" 2>"$dir/err" &
  pid=$!
}

too_low() { echo "Kolibra kann sein Fenster nicht öffnen: die Grenze für offene Dateien (ulimit -n) ist $1, Kolibra braucht mindestens $2."; }
# limit | descriptors inherited | "maps" or "exit" (status 1) | the line (exit)
cases=(
  "5||exit|$(too_low 5 10)"
  "6||exit|$(too_low 6 10)"
  "7||exit|$(too_low 7 10)"
  "8||exit|$(too_low 8 10)"
  "9||exit|$(too_low 9 10)"
  "10||maps|"
  "11||maps|"
  "12||maps|"
  "16||maps|"
  # Around where Qt's drawing threads get room, on two to sixteen cores.
  "24||maps|"
  "32||maps|"
  "48||maps|"
  "1024||maps|"
  "13|3 4 5 6|exit|$(too_low 13 14)"
  "14|3 4 5 6|maps|"
  "10|20 21 22 23|maps|"
)

for row in "${cases[@]}"; do
  IFS='|' read -r limit inherited outcome expected <<<"$row"
  name="ulimit -n $limit${inherited:+, $inherited inherited}"
  # shellcheck disable=SC2086  # a list of descriptor numbers
  start "$limit" $inherited
  started=$EPOCHREALTIME
  if [ "$outcome" = maps ]; then
    wait_for_kolibra_window "$pid" "$name" "$dir/err"
    took=$(elapsed_ms "$started")
    # To the third page and back, with a calculation there (Enter in its first field).
    xdotool key ctrl+Next ctrl+Next Return ctrl+Prior ctrl+Prior
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$name: ended after its window mapped; stderr: $(cat "$dir/err")"
    # shellcheck disable=SC2154  # set by wait_for_kolibra_window
    close_window "$id"
    timeout 10 tail --pid="$pid" -s 0.02 -f /dev/null || fail "$name: still running 10 s after its window was closed"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status after the window was closed, not 0; stderr: $(cat "$dir/err")"
    [ ! -s "$dir/err" ] || fail "$name: wrote to stderr: $(cat "$dir/err")"
  else
    timeout 20 tail --pid="$pid" -s 0.02 -f /dev/null || fail "$name: still running after 20 s"
    status=0
    wait "$pid" || status=$?
    took=$(elapsed_ms "$started")
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
    ((took <= 5000)) || fail "$name: the line came after $took ms, not within 5 s"
    [ "$(cat "$dir/err")" = "$expected" ] || fail "$name: stderr is not '$expected' alone: $(cat "$dir/err")"
  fi
  pid=
  [ ! -s "$dir/out" ] || fail "$name: wrote to stdout: $(cat "$dir/out")"
  echo "$name: $outcome after $took ms${expected:+: $expected}"
done
