#!/usr/bin/env bash
# A key held down before a box appeared does not answer it, on a real X server (tools/with-xvfb.sh)
# with the server's own key repeat (from 660 ms on, 25 a second): Enter held from the page's button on leaves the rejection box
# and the error dialog open; a fresh Enter closes them with OK; Escape in the error dialog is
# Cancel and ends the program with status 0.
# usage: held_key_test.sh executable
set -euo pipefail
exe=$1
caption_start="Kolibra , V${KOLIBRA_VERSION:?the version, which CTest passes}"  # how the window's caption begins
dir=$(mktemp -d)
mkdir -m 700 "$dir/runtime"
pid=
cleanup() {
  xdotool keyup Return 2>/dev/null || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$dir/log" >&2; exit 1; }

XDG_RUNTIME_DIR=$dir/runtime "$exe" >"$dir/log" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name "^${caption_start//./\\.}" >/dev/null || fail "the window did not map"
box_open() { [ -n "$(xdotool search --onlyvisible --name '^Kolibra$' 2>/dev/null)" ]; }
# A search of the window tree can miss a window while the server is busy: asked three times.
box_gone() { for _ in 1 2 3; do box_open && return 1; sleep 0.2; done; }

# held: the box must still be open after 1.5 s of repeats; then one fresh press closes it
hold_enter_then_press() {
  local what=$1
  xdotool keydown Return
  for _ in $(seq 1 100); do box_open && break; sleep 0.05; done
  box_open || fail "$what: no box after Enter"
  sleep 1.5
  xdotool keyup Return
  ! box_gone || fail "$what: the held Enter closed the box"
  ! box_gone || fail "$what: the box closed when Enter was let go"
  xdotool key Return
  for _ in $(seq 1 100); do box_open || break; sleep 0.05; done
  box_gone || fail "$what: a fresh Enter did not close the box"
  kill -0 "$pid" 2>/dev/null || fail "$what: Kolibra ended"
  echo "$what: stays open under a held Enter, closes with a fresh one"
}

# Edit1 has the focus at start: "abc" is rejected.
xdotool type --delay 20 abc
hold_enter_then_press "rejection box"
# The next page opens on its area field: an area of 0 divides by zero, and the error dialog shows.
xdotool key ctrl+Tab
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 0
hold_enter_then_press "error dialog"
# Escape is Cancel: the program ends with status 0.
xdotool key Return
for _ in $(seq 1 100); do box_open && break; sleep 0.05; done
box_open || fail "no error dialog for Cancel"
xdotool key Escape
status=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "Kolibra still runs after Cancel"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "Cancel ended with status $status, not 0"
echo "Cancel: status 0"
