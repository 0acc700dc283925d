#!/usr/bin/env bash
# The window under a stacking window manager on the X server in DISPLAY (tools/with-xvfb.sh): it
# is managed at client size 987 x 691, and a request to make it fullscreen or maximised, as a task
# bar or pager sends it, leaves it (or puts it back) at that size and at its place: maximised
# across, from top to bottom (fluxbox grants either alone: 1598 x 691, 987 x 1159) and both ways.
# Skips (77) where the window manager is not installed. openbox and xfwm4 grant such a request
# (xfwm4 resizes the X window to the screen with the page in a corner), the window asks to be
# normal again and they put it back; metacity (and mutter) refuse it by the hints. openbox still
# offers iconify in its title bar and window menu: minimising is left to the window manager.
# usage: window_manager_test.sh openbox|xfwm4|metacity|fluxbox executable
set -euo pipefail
wm=$1 exe=$2
caption_start="Kolibra , V${KOLIBRA_VERSION:?the version, which CTest passes}"  # how the window's caption begins
command -v "$wm" >/dev/null || { echo "SKIP: $wm is not installed"; exit 77; }
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL ($wm): $*" >&2; cat "$dir/wm.log" "$dir/kolibra.log" >&2 2>/dev/null || true; exit 1; }
# The window manager's settings and session of its own, not the user's.
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache XDG_RUNTIME_DIR=$dir/runtime
mkdir -p "$HOME" -m 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER

case $wm in
  openbox) dbus-run-session -- openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
  xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$dir/wm.log" 2>&1 & ;;
  metacity) dbus-run-session -- metacity --sm-disable --no-composite >"$dir/wm.log" 2>&1 & ;;
  # Its settings in a file of the test's own (a missing one is written with the defaults).
  fluxbox) fluxbox -rc "$dir/fluxbox-init" >"$dir/wm.log" 2>&1 & ;;
  *) fail "unknown window manager" ;;
esac
pids+=($!)
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the window manager did not start"

"$exe" >"$dir/kolibra.log" 2>&1 &
pids+=($!)
kolibra=$!
id=
for _ in $(seq 1 400); do
  id=$(xwininfo -root -tree | awk -v title="\"$caption_start " 'index($0, title) && !found { print $1; found = 1 }')
  if [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then break; fi
  id=
  kill -0 "$kolibra" 2>/dev/null || fail "Kolibra ended before the window manager took its window"
  sleep 0.025
done
[ -n "$id" ] || fail "no managed window titled '$caption_start ...' within 10 s"

geometry() {
  xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                            /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
# Settled: the same place twice in a row.
placed=
for _ in $(seq 1 40); do
  sleep 0.1
  now=$(geometry)
  [ "$now" = "$placed" ] && break
  placed=$now
done
[[ $placed == 987x691+* ]] || fail "managed at $placed, not at 987 x 691"

# _NET_WM_STATE as a pager asks for it (source 2): add, the states, and the result checked.
request() {
  python3 - "$id" "$@" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
atoms = [x.XInternAtom(display, name.encode(), 0) for name in sys.argv[2:]] + [0]
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1], 16)
event.xclient.message_type = x.XInternAtom(display, b"_NET_WM_STATE", 0)
event.xclient.format = 32
event.xclient.data[0], event.xclient.data[1], event.xclient.data[2], event.xclient.data[3] = 1, atoms[0], atoms[1], 2
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(display, x.XDefaultRootWindow(display), 0, (1 << 19) | (1 << 20), ctypes.byref(event))
x.XSync(display, 0)
PY
}

for states in "_NET_WM_STATE_FULLSCREEN" "_NET_WM_STATE_MAXIMIZED_HORZ" "_NET_WM_STATE_MAXIMIZED_VERT" \
  "_NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ"; do
  # shellcheck disable=SC2086  # one or two atom names
  request $states
  sleep 0.5  # the window manager's turn, then the window's
  now=
  for _ in $(seq 1 40); do
    now=$(geometry)
    state=$(xprop -id "$id" _NET_WM_STATE)
    if [ "$now" = "$placed" ] && ! grep -qE 'FULLSCREEN|MAXIMIZED' <<<"$state"; then break; fi
    sleep 0.1
  done
  [ "$now" = "$placed" ] || fail "after $states: at $now, not $placed"
  grep -qE 'FULLSCREEN|MAXIMIZED' <<<"$state" && fail "after $states: still $state"
  kill -0 "$kolibra" 2>/dev/null || fail "Kolibra ended after $states"
  echo "$wm: $states undone, $now"
done
