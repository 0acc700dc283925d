#!/usr/bin/env bash
# Start-up with a working X server in DISPLAY (tools/with-xvfb.sh) but a window system that cannot
# be used in some other way, one row each: the executable either ends with status 1 and one line
# on stderr that names the cause, within 5 s, or opens its window as usual, with at most the one
# line about what it ignored; or, where a library ends the process during the start-up, what was
# written before reaches stderr.
# usage: window_system_test.sh executable
set -euo pipefail
exe=$(realpath "$1")
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/kolibra_window.sh"
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime

# Wayland sockets that misbehave: one accepts every connection and closes it at once, one reads
# the request, sends 4 bytes of an answer and holds the connection, one accepts and stays silent.
python3 - "$dir" <<'EOF2' &
import os, socket, sys, threading
def serve(name, handle):
    server = socket.socket(socket.AF_UNIX)
    server.bind(os.path.join(sys.argv[1], name))
    server.listen(16)
    held = []
    while True:
        client, _ = server.accept()
        handle(client, held)
def closing(client, held):
    client.close()
def stalling(client, held):
    client.recv(12)
    client.sendall(b"\x02\x00\x00\x00")
    held.append(client)
def silent(client, held):
    held.append(client)
for name, handle in (("stalling", stalling), ("silent", silent)):
    threading.Thread(target=serve, args=(name, handle), daemon=True).start()
serve("closing", closing)
EOF2
pids+=($!)
# An X server of its own that lets in only the holders of its cookie, and one that is stopped (it
# takes connections into its backlog and never answers). Neither resets itself when its last client
# leaves: a client arriving during a reset is turned away.
start_xvfb() {  # name, Xvfb arguments...: sets the variable `name` to the display number
  local name=$1 number=
  shift
  mkfifo "$dir/displayfd-$name"
  Xvfb -displayfd 3 -noreset -nolisten tcp "$@" 3>"$dir/displayfd-$name" 2>"$dir/xvfb-$name.log" &
  pids+=($!)
  read -r -t 30 number <"$dir/displayfd-$name" || fail "Xvfb ($name) did not start: $(cat "$dir/xvfb-$name.log")"
  printf -v "$name" %s "$number"
  printf -v "${name}_pid" %s "$!"
}
xauth -q -f "$dir/cookie" add :0 . "$(mcookie)" 2>/dev/null
start_xvfb locked -auth "$dir/cookie"
start_xvfb stopped
# shellcheck disable=SC2154  # set by start_xvfb
kill -STOP "$stopped_pid"
for _ in $(seq 1 100); do [ -e "$dir/closing" ] && [ -e "$dir/silent" ] && break; sleep 0.05; done
x_socket=/tmp/.X11-unix/X${DISPLAY#:}

# case | environment | arguments | "exit" (status 1), "maps" (the window opens) or "ends N" (the
# process ends with status N) | what stderr says (exit: its one line; maps: its only line, or
# nothing when empty; ends: among what it says)
no_window='zeigt kein Fenster auf einem Desktop'
cases=(
  "Wayland asked for, only X there|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland||exit|QT_QPA_PLATFORM=wayland, aber WAYLAND_DISPLAY ist nicht gesetzt."
  "Wayland socket closes at once|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$dir/closing||exit|die Wayland-Verbindung an WAYLAND_DISPLAY=$dir/closing brach sofort ab"
  "Wayland socket is an X server's|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$x_socket||exit|die Wayland-Verbindung an WAYLAND_DISPLAY=$x_socket brach sofort ab"
  "Wayland compositor stalls mid-answer|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$dir/stalling||exit|der Wayland-Compositor an WAYLAND_DISPLAY=$dir/stalling antwortet nicht mehr."
  "Wayland compositor stays silent|-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$dir/silent||exit|der Wayland-Compositor an WAYLAND_DISPLAY=$dir/silent antwortet nicht mehr."
  "X11 first without DISPLAY, Wayland broken|-u DISPLAY QT_QPA_PLATFORM=xcb;wayland WAYLAND_DISPLAY=$dir/closing||exit|QT_QPA_PLATFORM=xcb;wayland, aber DISPLAY ist nicht gesetzt, und die Wayland-Verbindung an WAYLAND_DISPLAY=$dir/closing brach sofort ab."
  "broken Wayland, then X|QT_QPA_PLATFORM=wayland;xcb WAYLAND_DISPLAY=$dir/closing||maps|"
  "broken Wayland by default, X there|-u QT_QPA_PLATFORM WAYLAND_DISPLAY=$dir/closing||maps|"
  "platform names as Qt takes them, in any case|QT_QPA_PLATFORM=Wayland;XCB WAYLAND_DISPLAY=$dir/closing||maps|"
  "wayland-egl without XDG_RUNTIME_DIR|-u DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland-egl WAYLAND_DISPLAY=wayland-0||exit|XDG_RUNTIME_DIR, worin WAYLAND_DISPLAY=wayland-0 läge, ist nicht gesetzt"
  "X server refuses|-u WAYLAND_DISPLAY DISPLAY=:$locked XAUTHORITY=$dir/none||exit|der X-Server an DISPLAY=:$locked hat die Verbindung abgelehnt"
  "X server stopped|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$stopped||exit|der X-Server an DISPLAY=:$stopped antwortet nicht"
  "X server has no such screen|-u WAYLAND_DISPLAY DISPLAY=$DISPLAY.1||exit|der X-Server an DISPLAY=$DISPLAY.1 hat keinen Bildschirm 1."
  "DISPLAY with a dot and no screen|-u WAYLAND_DISPLAY DISPLAY=$DISPLAY.||exit|DISPLAY=$DISPLAY. ist kein Anzeigename der Form [Rechner]:Nummer[.Bildschirm]: nach dem Punkt fehlt die Nummer des Bildschirms."
  "DISPLAY with a screen number too large|-u WAYLAND_DISPLAY DISPLAY=$DISPLAY.99999999999||exit|die Bildschirmnummer 99999999999 in DISPLAY=$DISPLAY.99999999999 ist zu groß."
  "eglfs|QT_QPA_PLATFORM=eglfs||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „eglfs“ $no_window"
  "linuxfb|QT_QPA_PLATFORM=linuxfb||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „linuxfb“ $no_window"
  "minimalegl|QT_QPA_PLATFORM=minimalegl||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „minimalegl“ $no_window"
  "offscreen|QT_QPA_PLATFORM=offscreen||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „offscreen“ $no_window"
  "minimal|QT_QPA_PLATFORM=minimal||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „minimal“ $no_window"
  "vkkhrdisplay|QT_QPA_PLATFORM=vkkhrdisplay||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „vkkhrdisplay“ $no_window"
  "vnc|QT_QPA_PLATFORM=vnc:port=5977||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „vnc:port=5977“ $no_window"
  "no display platform in a list|QT_QPA_PLATFORM=offscreen;minimal||exit|die in QT_QPA_PLATFORM genannte Qt-Plattform „offscreen;minimal“ $no_window"
  "toolkit options|-u QT_QPA_PLATFORM|-platform bogus -display :55 -reverse -qwindowtitle Evil -qwindowgeometry 300x200+0+0 -stylesheet $dir/none.qss|maps|Kolibra nimmt keine Argumente an; ignoriert: -platform bogus -display :55 -reverse -qwindowtitle Evil -qwindowgeometry 300x200+0+0 -stylesheet $dir/none.qss"
  "scale factor 0|QT_SCALE_FACTOR=0||maps|Kolibra ignoriert QT_SCALE_FACTOR=0: keine Zahl von 0,1 bis 10."
  "scale factor nan|QT_SCALE_FACTOR=nan||maps|Kolibra ignoriert QT_SCALE_FACTOR=nan: keine Zahl von 0,1 bis 10."
  "scale factor inf|QT_SCALE_FACTOR=inf||maps|Kolibra ignoriert QT_SCALE_FACTOR=inf: keine Zahl von 0,1 bis 10."
  "scale factor -1|QT_SCALE_FACTOR=-1||maps|Kolibra ignoriert QT_SCALE_FACTOR=-1: keine Zahl von 0,1 bis 10."
  "scale factor 20|QT_SCALE_FACTOR=20||maps|Kolibra ignoriert QT_SCALE_FACTOR=20: keine Zahl von 0,1 bis 10."
  # Scales Qt would otherwise turn into no window at all, or one of 32767 x 32767 pixels.
  "screen scale factor 1e9|QT_SCREEN_SCALE_FACTORS=1e9||maps|Kolibra ignoriert QT_SCREEN_SCALE_FACTORS=1e9: nicht jeder Faktor ist eine Zahl von 0,1 bis 10."
  "one screen's scale factor 1e9|QT_SCREEN_SCALE_FACTORS=1;1e9||maps|Kolibra ignoriert QT_SCREEN_SCALE_FACTORS=1;1e9: nicht jeder Faktor ist eine Zahl von 0,1 bis 10."
  "font DPI 400000|QT_FONT_DPI=400000||maps|Kolibra ignoriert QT_FONT_DPI=400000: keine ganze Zahl von 10 bis 960."
  "font DPI 2147483647|QT_FONT_DPI=2147483647||maps|Kolibra ignoriert QT_FONT_DPI=2147483647: keine ganze Zahl von 10 bis 960."
  # Qt's own messages of a start-up that succeeds are passed on, not swallowed (one that every Qt 6
  # prints while it starts, for a setting it does not know).
  "Qt's message passed on|QT_SCALE_FACTOR_ROUNDING_POLICY=bogus||maps|Unknown scale factor rounding policy: bogus."
  # A library that ends the process during the start-up: what it wrote before is not lost.
  "GTK ends the process|-u WAYLAND_DISPLAY GDK_BACKEND=wayland QT_QPA_PLATFORMTHEME=gtk3||ends 1|cannot open display"
  "a warning made fatal|-u XDG_RUNTIME_DIR QT_FATAL_WARNINGS=1 QT_SCALE_FACTOR_ROUNDING_POLICY=bogus||ends 134|Unknown scale factor rounding policy: bogus."
)

# The window at the client size and, with no window manager to move it, at the centred position.
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
centre="$(((screen_width - 987) / 2)),$(((screen_height - 691) / 2))"

for row in "${cases[@]}"; do
  IFS='|' read -r name environment arguments outcome expected <<<"$row"
  # shellcheck disable=SC2086  # the environment and argument columns are lists of words
  env -u XDG_SESSION_TYPE $environment "$exe" $arguments >"$dir/out" 2>"$dir/err" &
  pid=$!
  if [ "$outcome" != maps ]; then
    status=0 started=$SECONDS
    timeout 20 tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "$name: still running after 20 s"; }
    wait "$pid" || status=$?
    if [ "$outcome" = exit ]; then
      [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
      [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
      ((SECONDS - started <= 5)) || fail "$name: the line came after $((SECONDS - started)) s, not within 5 s"
    else
      [ "$status" -eq "${outcome#ends }" ] || fail "$name: exit status $status, not ${outcome#ends }; stderr: $(cat "$dir/err")"
    fi
  else
    pids+=("$pid")
    wait_for_kolibra_window "$pid" "$name" "$dir/err"
    geometry=$(window_geometry "$id" | awk '{ print $1 "x" $2 "+" $3 "," $4 }')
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
