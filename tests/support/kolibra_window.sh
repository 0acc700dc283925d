# Sourced by the tests that start the executable on an X server (DISPLAY): its window, found by
# its caption. Needs fail() of the test.

caption_start="Kolibra , V${KOLIBRA_VERSION:?the version, which CTest passes}"  # how the window's caption begins

# Waits up to 10 s for the window to be mapped and leaves its X id in $id; fails, as the row NAME,
# where the process PID ends first (with its stderr, ERRFILE) or no window maps.
wait_for_kolibra_window() {  # wait_for_kolibra_window PID NAME ERRFILE
  id=
  # A window that goes while xwininfo walks the tree or asks for it (a start that builds the
  # application again at a smaller scale, a window of the last row) makes xwininfo fail: asked again.
  for _ in $(seq 1 400); do
    id=$(xwininfo -root -tree 2>/dev/null | awk -v title="\"$caption_start " 'index($0, title) && !found { print $1; found = 1 }') || id=
    if [ -n "$id" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$id" 2>/dev/null || true)"; then return 0; fi
    id=
    kill -0 "$1" 2>/dev/null || fail "$2: ended before its window mapped; stderr: $(cat "$3")"
    sleep 0.025
  done
  fail "$2: no window titled '$caption_start ...' within 10 s"
}

# The window's size and place: WIDTH HEIGHT X Y.
window_geometry() {  # window_geometry ID
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h, x, y }'
}

# Closes the window as a window manager does (WM_DELETE_WINDOW), through libX11.
close_window() {  # close_window ID
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1], 16)
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x.XSync(display, 0)
PY
}

# Closes every descriptor of this shell above stderr: run in the subshell that becomes Kolibra,
# so that none of the test's own files (CTest's log among them) reaches it.
close_inherited() {
  local fd
  for fd in /proc/"$BASHPID"/fd/*; do
    fd=${fd##*/}
    ((fd <= 2)) || eval "exec $fd>&-"
  done
}
