#!/usr/bin/env bash
# Runs a command under an Xvfb server of its own, with DISPLAY pointing at it. Xvfb picks a free
# display number itself (-displayfd), so parallel tests and a desktop session never collide.
# The screen size can be set with XVFB_SCREEN (default 1280x1024x24). The server does not reset
# itself when its last client leaves: a program started during a reset would be turned away.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 command [argument...]" >&2; exit 2; }
dir=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/displayfd"
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/displayfd" 2>"$dir/log" &
xvfb=$!
display=
read -r -t 30 display <"$dir/displayfd" || true
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2; cat "$dir/log" >&2; exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
rc=0
"$@" || rc=$?
exit "$rc"
