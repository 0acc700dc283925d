#!/usr/bin/env bash
# Start-up with a working X server in DISPLAY (tools/with-xvfb.sh) but a window system that cannot
# be used in some other way, one row each: the executable either ends with status 1 and one line
# on stderr that names the cause, or opens its window as usual, with at most the one line about
# what it ignored.
# usage: window_system_test.sh executable
set -euo pipefail
exe=$(realpath "$1")
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime

# A Wayland socket that accepts every connection and closes it at once.
python3 - "$dir/closing" <<'EOF' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
while True:
    client, _ = server.accept()
    client.close()
EOF
pids+=($!)
# An X server that lets in only the holders of its cookie.
xauth -q -f "$dir/cookie" add :0 . "$(mcookie)" 2>/dev/null
mkfifo "$dir/displayfd"
Xvfb -displayfd 3 -auth "$dir/cookie" -nolisten tcp 3>"$dir/displayfd" 2>"$dir/xvfb.log" &
pids+=($!)
locked=
read -r -t 30 locked <"$dir/displayfd" || fail "the second Xvfb did not start: $(cat "$dir/xvfb.log")"
for _ in $(seq 1 100); do [ -e "$dir/closing" ] && break; sleep 0.05; done
x_socket=/tmp/.X11-unix/X${DISPLAY#:}

# case | environment | arguments | "exit" (status 1) or "maps" (the window opens) | what stderr says
# (exit: its one line; maps: its only line, or nothing when empty)
no_window='shows no window on a desktop'
cases=(
  "Wayland asked for, only X there|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland||exit|QT_QPA_PLATFORM=wayland, but WAYLAND_DISPLAY is not set."
  "Wayland socket closes at once|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$dir/closing||exit|the Wayland connection at WAYLAND_DISPLAY=$dir/closing broke at once"
  "Wayland socket is an X server's|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$x_socket||exit|the Wayland connection at WAYLAND_DISPLAY=$x_socket broke at once"
  "broken Wayland, then X|QT_QPA_PLATFORM=wayland;xcb WAYLAND_DISPLAY=$dir/closing||maps|"
  "broken Wayland by default, X there|-u QT_QPA_PLATFORM WAYLAND_DISPLAY=$dir/closing||maps|"
  "wayland-egl without XDG_RUNTIME_DIR|-u DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland-egl WAYLAND_DISPLAY=wayland-0||exit|XDG_RUNTIME_DIR, where WAYLAND_DISPLAY=wayland-0 would be, is not set"
  "X server refuses|-u WAYLAND_DISPLAY DISPLAY=:$locked XAUTHORITY=$dir/none||exit|the X server at DISPLAY=:$locked refused the connection"
  "eglfs|QT_QPA_PLATFORM=eglfs||exit|the Qt platform \"eglfs\" named in QT_QPA_PLATFORM $no_window"
  "linuxfb|QT_QPA_PLATFORM=linuxfb||exit|the Qt platform \"linuxfb\" named in QT_QPA_PLATFORM $no_window"
  "minimalegl|QT_QPA_PLATFORM=minimalegl||exit|the Qt platform \"minimalegl\" named in QT_QPA_PLATFORM $no_window"
  "offscreen|QT_QPA_PLATFORM=offscreen||exit|the Qt platform \"offscreen\" named in QT_QPA_PLATFORM $no_window"
  "minimal|QT_QPA_PLATFORM=minimal||exit|the Qt platform \"minimal\" named in QT_QPA_PLATFORM $no_window"
  "vkkhrdisplay|QT_QPA_PLATFORM=vkkhrdisplay||exit|the Qt platform \"vkkhrdisplay\" named in QT_QPA_PLATFORM $no_window"
  "vnc|QT_QPA_PLATFORM=vnc:port=5977||exit|the Qt platform \"vnc:port=5977\" named in QT_QPA_PLATFORM $no_window"
  "no display platform in a list|QT_QPA_PLATFORM=offscreen;minimal||exit|the Qt platform \"offscreen;minimal\" named in QT_QPA_PLATFORM $no_window"
  "toolkit options|-u QT_QPA_PLATFORM|-platform bogus -display :55 -reverse -qwindowtitle Evil -qwindowgeometry 300x200+0+0 -stylesheet $dir/none.qss|maps|Kolibra takes no arguments; ignored: -platform bogus -display :55 -reverse -qwindowtitle Evil -qwindowgeometry 300x200+0+0 -stylesheet $dir/none.qss"
  "scale factor 0|QT_SCALE_FACTOR=0||maps|Kolibra ignores QT_SCALE_FACTOR=0: not a number from 0.1 to 10."
  "scale factor nan|QT_SCALE_FACTOR=nan||maps|Kolibra ignores QT_SCALE_FACTOR=nan: not a number from 0.1 to 10."
  "scale factor inf|QT_SCALE_FACTOR=inf||maps|Kolibra ignores QT_SCALE_FACTOR=inf: not a number from 0.1 to 10."
  "scale factor -1|QT_SCALE_FACTOR=-1||maps|Kolibra ignores QT_SCALE_FACTOR=-1: not a number from 0.1 to 10."
  "scale factor 20|QT_SCALE_FACTOR=20||maps|Kolibra ignores QT_SCALE_FACTOR=20: not a number from 0.1 to 10."
  # Qt's own messages of a start-up that succeeds are passed on, not swallowed (one that every Qt 6
  # prints while it starts, for a setting it does not know).
  "Qt's message passed on|QT_SCALE_FACTOR_ROUNDING_POLICY=bogus||maps|Unknown scale factor rounding policy: bogus."
)

# The window at the client size and, with no window manager to move it, at the centred position.
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
centre="$(((screen_width - 987) / 2)),$(((screen_height - 691) / 2))"

for row in "${cases[@]}"; do
  IFS='|' read -r name environment arguments outcome expected <<<"$row"
  # shellcheck disable=SC2086  # the environment and argument columns are lists of words
  env -u XDG_SESSION_TYPE $environment "$exe" $arguments >"$dir/out" 2>"$dir/err" &
  pid=$!
  if [ "$outcome" = exit ]; then
    status=0
    timeout 20 tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "$name: still running after 20 s"; }
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
  else
    pids+=("$pid")
    id=
    for _ in $(seq 1 400); do
      id=$(xwininfo -root -tree | awk '/"Kolibra , V1\.0 / && !found { print $1; found = 1 }')
      if [ -n "$id" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$id")"; then break; fi
      id=
      kill -0 "$pid" 2>/dev/null || fail "$name: ended before its window mapped; stderr: $(cat "$dir/err")"
      sleep 0.025
    done
    [ -n "$id" ] || fail "$name: no window titled 'Kolibra , V1.0 ...' within 10 s"
    geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                          /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h "+" x "," y }')
    [ "$geometry" = "987x691+$centre" ] || fail "$name: window at $geometry, not 987x691+$centre"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    if [ -z "$expected" ]; then
      [ ! -s "$dir/err" ] || fail "$name: wrote to stderr: $(cat "$dir/err")"
    else
      [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
    fi
  fi
  [ ! -s "$dir/out" ] || fail "$name: wrote to stdout: $(cat "$dir/out")"
  [ -z "$expected" ] || grep -qF -- "$expected" "$dir/err" || fail "$name: stderr does not say '$expected': $(cat "$dir/err")"
  echo "$name: ${outcome}${expected:+: $(cat "$dir/err")}"
done
# No row left anything listening on the network.
! grep -q ':1759 ' /proc/net/tcp /proc/net/tcp6 2>/dev/null || fail "something listens on port 5977"
