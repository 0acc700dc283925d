#!/usr/bin/env bash
# Kolibra under a real Wayland compositor, headless, on a private runtime directory and session
# bus: the window maps on the platform the start-up picks, and compositor_client.py works all
# three pages, both boxes and Cancel. Over X11 (the compositor's XWayland) also what a window
# manager sees: client size, size hints, frame position (recorded; checked where the compositor
# honours the program's position), allowed actions, and a screenshot's worth of a mapped window.
# Skips (exit 77) with one line where the compositor cannot start on this machine.
#
# What each row sees (Debian 12's mutter 43 and weston 10; the window's frame centred is 306, 254):
#   mutter, default (XWayland): xcb; frame at 306, 254; allowed: move, shade, change desktop,
#     close, above, below; both boxes transient, modal and above; OK closes them; Cancel ends with 0
#   mutter, QT_QPA_PLATFORM=wayland: wayland; placed by the compositor; the same results and boxes
#     through AT-SPI
#   weston --xwayland, default: xcb; frame at 38, 59 (weston places X windows itself); no allowed
#     actions published; boxes transient (weston's window manager has no modal state)
#   weston --xwayland, QT_QPA_PLATFORM=wayland, and weston without XWayland: wayland; the same
# Natively on Wayland the window asks for its fixed size (equal minimum and maximum), the
# compositor places it and matches it to its desktop entry by the application id, and Qt's own
# title bar shows minimise and maximise beside close whatever the window asks (Qt offers no public
# way to draw a close box alone); what maximise then does is not checked, as the headless
# compositors take no pointer input from outside. mutter 48 draws an X11 window's frame in a client
# of its own with the window's title, hence the search by class. KDE's kwin_wayland is not among
# the compositors: its installed binary carries file capabilities these machines refuse to execute.
# usage: compositor_test.sh mutter|weston|weston-xwayland default|wayland executable client.py
set -euo pipefail
compositor=$1 route=$2 exe=$(realpath "$3") client=$(realpath "$4")
caption_start="Kolibra , V${KOLIBRA_VERSION:?the version, which CTest passes}"  # how the window's caption begins
if [ -z "${KOLIBRA_PRIVATE_BUS:-}" ]; then
  # A private runtime directory and session bus, ended with this script.
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR="$runtime" \
    KOLIBRA_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@" || rc=$?
  rm -rf "$runtime"
  exit "$rc"
fi
log=$XDG_RUNTIME_DIR/compositor.log
out=$XDG_RUNTIME_DIR/kolibra.log
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- compositor:" >&2; tail -20 "$log" >&2; echo "--- Kolibra:" >&2; cat "$out" >&2 2>/dev/null; exit 1; }
skip() { echo "SKIP: $compositor cannot start here: $*"; exit 77; }

socket=kolibra-wayland
xwayland=yes
case $compositor in
  mutter)
    command -v mutter >/dev/null || skip "mutter is not installed"
    # XWayland is started on demand, when the first X client connects.
    mutter --headless --wayland --wayland-display="$socket" --virtual-monitor 1600x1200 >"$log" 2>&1 &
    ;;
  weston | weston-xwayland)
    command -v weston >/dev/null || skip "weston is not installed"
    options=()
    if [ "$compositor" = weston-xwayland ]; then options+=(--xwayland); else xwayland=; fi
    weston --backend=headless-backend.so --width=1600 --height=1200 --socket="$socket" --idle-time=0 "${options[@]}" >"$log" 2>&1 &
    ;;
  *) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac
pids+=($!)
for _ in $(seq 1 200); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || skip "it ended at once: $(tail -3 "$log" | tr '\n' ' ')"
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || skip "no Wayland socket after 10 s"
export WAYLAND_DISPLAY=$socket

if [ -n "$xwayland" ]; then
  # The XWayland display the compositor announces, and mutter's authority file.
  display=
  for _ in $(seq 1 200); do
    display=$(grep -oE 'X11 display :[0-9]+|display :[0-9]+' "$log" | head -1 | grep -oE ':[0-9]+' || true)
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || skip "no XWayland display announced: $(tail -3 "$log" | tr '\n' ' ')"
  export DISPLAY=$display
  auth=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1 || true)
  [ -z "$auth" ] || export XAUTHORITY=$auth
  # The first X client starts XWayland; wait until it answers.
  timeout 20 bash -c 'until xprop -root >/dev/null 2>&1; do sleep 0.1; done' || skip "XWayland did not answer on $DISPLAY"
fi

platform_env=()
expected=x11
if [ "$route" = wayland ]; then platform_env=(QT_QPA_PLATFORM=wayland); expected=wayland; fi
[ -n "$xwayland" ] || expected=wayland
env "${platform_env[@]}" LC_ALL=C QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" >"$out" 2>&1 &
pid=$!
pids+=("$pid")
echo "$compositor, ${route} route: Kolibra started with DISPLAY=${DISPLAY:-} WAYLAND_DISPLAY=$WAYLAND_DISPLAY ${platform_env[*]}"

# Kolibra's main window: of its own class (WM_CLASS), as mutter 48 draws the frame in a client of
# its own that carries the same title.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --class '^Kolibra$' 2>/dev/null); do
    [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$caption_start"* ]] && { echo "$id"; return; }
  done
  return 0
}
if [ -n "$xwayland" ]; then
  id=
  for _ in $(seq 1 300); do
    id=$(main_window)
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || fail "Kolibra ended before its window mapped"
    sleep 0.05
  done
  if [ "$expected" = x11 ]; then
    [ -n "$id" ] || fail "no X window mapped within 15 s: the platform is not X11"
    echo "platform: xcb (an X window on XWayland $DISPLAY)"
    info=$(xwininfo -id "$id")
    read -r width height ax ay < <(awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } /Absolute upper-left X/ { x = $4 }
                                        /Absolute upper-left Y/ { y = $4 } END { print w, h, x, y }' <<<"$info")
    [ "$width.$height" = "987.691" ] || fail "client ${width}x$height, not 987x691"
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    grep -q 'minimum size: 987 by 691' <<<"$hints" && grep -q 'maximum size: 987 by 691' <<<"$hints" || fail "size hints: $hints"
    read -r left _ top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -E 's/.*= *//; s/,/ /g' | awk '{ print $1, $2, $3, $4 }')
    left=${left:-0} top=${top:-0}
    [[ $left =~ ^[0-9]+$ ]] || left=0
    [[ $top =~ ^[0-9]+$ ]] || top=0
    frame="$((ax - left)),$((ay - top))"
    echo "client 987x691 at $ax,$ay; frame extents left $left top $top; frame top-left $frame (centred: 306,254)"
    # mutter honours the program's position; weston's XWayland window manager places windows itself.
    if [ "$compositor" = mutter ]; then [ "$frame" = "306,254" ] || fail "frame at $frame, not centred at 306,254"; fi
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    echo "allowed actions: ${actions#*= }"
    if grep -q '=' <<<"$actions"; then
      ! grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE|FULLSCREEN)' <<<"$actions" || fail "allowed: $actions"
    fi
    if [ -n "${KOLIBRA_SHOTS:-}" ] && command -v import >/dev/null; then
      import -window "$id" "$KOLIBRA_SHOTS/$compositor-$route.png" && echo "screenshot $KOLIBRA_SHOTS/$compositor-$route.png"
    fi
  else
    [ -z "$id" ] || fail "an X window mapped, though the platform should be Wayland"
  fi
fi
[ "$expected" = wayland ] && echo "platform: wayland (no X window; the window is on the accessibility bus)"

rc=0
/usr/bin/python3 "$client" "$expected" || rc=$?
[ "$rc" -eq 0 ] || fail "the client's checks failed"
status=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "Kolibra still runs after Cancel"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "Cancel ended Kolibra with status $status, not 0"
echo "Cancel: exit status 0"
