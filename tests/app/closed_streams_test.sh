#!/usr/bin/env bash
# Started with stdin, stdout or stderr closed (`Kolibra 2>&-`), alone or all three, Kolibra runs as
# with them open: the window maps, the program is idle once it stands (no loop, no file that grows
# under it: a descriptor opened later takes the closed one's number, and what is written to "stderr"
# lands in that file), it closes with status 0 when its window is closed, and a start-up it refuses
# ends with status 1. Each start says a line while it starts (an ignored argument, or Qt's own
# message about XDG_RUNTIME_DIR), which is what stderr's copy went round on. What the streams that
# stay open receive is checked too: the one line on stderr, nothing on stdout.
# usage: closed_streams_test.sh executable
set -euo pipefail
# shellcheck disable=SC2034  # used through eval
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
ticks_per_second=$(getconf CLK_TCK)

# Milliseconds since START (an $EPOCHREALTIME).
elapsed_ms() {
  local now=$EPOCHREALTIME
  echo $(((${now/./} - ${1/./}) / 1000))
}
# The processor time the process has used so far, in clock ticks (utime + stime).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# The sizes of the regular files (an anonymous file too) the process holds open: "fd size" lines.
# It inherits none but stdout and stderr (close_inherited), which it no longer writes to either.
open_file_sizes() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ -f "$fd" ] && echo "${fd##*/} $(stat -L -c %s "$fd" 2>/dev/null || echo gone)"
  done
  return 0
}

ignored='Kolibra nimmt keine Argumente an; ignoriert: --bitte'
no_display='Kolibra kann sein Fenster nicht öffnen:'
# case | the streams closed (0 1 2) | environment | arguments | "maps" or "exit" (status 1) | what
# stderr says, where it is open (its one line, the start of it)
cases=(
  "stdin closed|0||--bitte|maps|$ignored"
  "stdout closed|1||--bitte|maps|$ignored"
  "stderr closed|2||--bitte|maps|"
  "stderr closed, Qt's own message|2|-u XDG_RUNTIME_DIR||maps|"
  "all three closed|0 1 2||--bitte|maps|"
  "stdin closed, refused|0|-u DISPLAY||exit|$no_display"
  "stdout closed, refused|1|-u DISPLAY||exit|$no_display"
  "stderr closed, refused|2|-u DISPLAY||exit|"
  "all three closed, refused|0 1 2|-u DISPLAY||exit|"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name closed environment arguments outcome expected <<<"$row"
  : >"$dir/out"
  : >"$dir/err"
  in="</dev/null" out=">$dir/out" err="2>$dir/err"
  [[ " $closed " != *" 0 "* ]] || in="<&-"
  [[ " $closed " != *" 1 "* ]] || out=">&-"
  [[ " $closed " != *" 2 "* ]] || err="2>&-"
  # eval: the redirections are words of the row; the environment and argument columns are lists.
  eval "(close_inherited; exec env $environment \"\$exe\" $arguments) $in $out $err &"
  pid=$!
  started=$EPOCHREALTIME
  if [ "$outcome" = maps ]; then
    wait_for_kolibra_window "$pid" "$name" "$dir/err"
    took=$(elapsed_ms "$started")
    # Idle once it stands: under a tenth of the processor in one second, and no file it holds grows.
    sleep 0.5
    before=$(cpu_ticks "$pid") sizes=$(open_file_sizes "$pid")
    sleep 1
    used=$(($(cpu_ticks "$pid") - before))
    ((used * 10 <= ticks_per_second)) || fail "$name: busy after its window mapped ($used of $ticks_per_second ticks in 1 s)"
    [ "$(open_file_sizes "$pid")" = "$sizes" ] || fail "$name: a file it holds grows: $(open_file_sizes "$pid")"
    # shellcheck disable=SC2154  # set by wait_for_kolibra_window
    close_window "$id"
    timeout 10 tail --pid="$pid" -s 0.02 -f /dev/null || fail "$name: still running 10 s after its window was closed"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status after the window was closed, not 0"
  else
    timeout 20 tail --pid="$pid" -s 0.02 -f /dev/null || fail "$name: still running after 20 s"
    status=0
    wait "$pid" || status=$?
    took=$(elapsed_ms "$started")
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    ((took <= 5000)) || fail "$name: ended after $took ms, not within 5 s"
  fi
  pid=
  [ ! -s "$dir/out" ] || fail "$name: wrote to stdout: $(cat "$dir/out")"
  if [ -n "$expected" ]; then
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
    grep -qF -- "$expected" "$dir/err" || fail "$name: stderr does not say '$expected': $(cat "$dir/err")"
  fi
  echo "$name: $outcome after $took ms${expected:+: $(cat "$dir/err")}"
done
