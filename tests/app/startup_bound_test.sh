#!/usr/bin/env bash
# The whole start-up is bounded: whatever it waits on that takes the connection and never answers
# (the session bus, the accessibility bus, the session manager, an X server that stops in the
# middle of the start-up) gives one line on stderr naming it, and status 1, within a bounded time;
# a start-up that is merely slow and busy (a huge font configuration) still opens its window; and
# a display lost while the window is open ends the program with one line and status 1.
# Runs under tools/with-xvfb.sh; every peer is a Unix socket of this test's own.
# usage: startup_bound_test.sh executable stalling_peers.py
set -euo pipefail
exe=$(realpath "$1")
peers=$(realpath "$2")
dir=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -CONT "${pids[i]}" 2>/dev/null || true
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  xprop -root -remove AT_SPI_BUS 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/kolibra_window.sh"
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER QT_IM_MODULE

python3 "$peers" "$dir" &
pids+=($!)
# A working session bus, and a stopped one (it takes connections into its backlog, never reads).
start_bus() {  # start_bus NAME
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/$1" &
  pids+=($!)
  for _ in $(seq 1 100); do [ -S "$dir/$1" ] && return; sleep 0.05; done
  fail "dbus-daemon ($1) did not start"
}
start_bus bus
start_bus stopped-bus
kill -STOP "${pids[-1]}"
for _ in $(seq 1 100); do [ -S "$dir/authenticating" ] && break; sleep 0.05; done
host=$(hostname)

# What the start-up does while it is watched: its watchdog thread is there.
watched() { grep -qx kolibra-watch /proc/"$1"/task/*/comm 2>/dev/null; }
# Each thread's name, state and system call, for a start-up that was not ended.
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s; ' "$(cat "$task/comm")" "$(awk '{ print $3 }' "$task/stat")" "$(cut -d' ' -f1 "$task/syscall")"
  done 2>/dev/null
}
# Running, not ended (an ended child stays a zombie until it is waited for).
running() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" != Z ] && [ -e "/proc/$1" ]; }

# Runs Kolibra with the environment (a list of words for env) and checks: "exit" (status 1 and
# the one line within LIMIT seconds, or the window, the start-up over) or "maps" (the window
# opens, nothing on stderr).
check() {  # check NAME ENVIRONMENT OUTCOME LIMIT LINE
  local name=$1 environment=$2 outcome=$3 limit=$4 expected=$5 status=0 started=$SECONDS
  # shellcheck disable=SC2086  # a list of words
  env -u QT_QPA_PLATFORM $environment "$exe" >"$dir/out" 2>"$dir/err" &
  local pid=$!
  pids+=("$pid")
  if [ "$outcome" = exit ]; then
    # A toolkit that does not wait on the service during the start-up (Qt 6.8 now and then, with
    # a stopped session bus) opens the window instead: bounded too.
    for _ in $(seq 1 $((limit * 10))); do
      running "$pid" || break
      if xwininfo -root -tree 2>/dev/null | grep -q '"Kolibra , V1\.0 ' && ! watched "$pid"; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        echo "$name: the start-up did not wait on it, the window maps after $((SECONDS - started)) s"
        return
      fi
      sleep 0.1
    done
    running "$pid" && fail "$name: neither a line nor the window after $limit s; its threads: $(threads "$pid")"
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
    grep -qF -- "$expected" "$dir/err" || fail "$name: stderr does not say '$expected': $(cat "$dir/err")"
    ((SECONDS - started <= limit)) || fail "$name: the line came after $((SECONDS - started)) s, not within $limit s"
    echo "$name: exit after $((SECONDS - started)) s: $(cat "$dir/err")"
  else
    for _ in $(seq 1 $((limit * 10))); do
      id=$(xwininfo -root -tree 2>/dev/null | awk '/"Kolibra , V1\.0 / { print $1; exit }') || id=
      [ -n "$id" ] && break
      kill -0 "$pid" 2>/dev/null || fail "$name: ended before its window mapped; stderr: $(cat "$dir/err")"
      sleep 0.1
    done
    wait_for_kolibra_window "$pid" "$name" "$dir/err"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    [ ! -s "$dir/err" ] || fail "$name: wrote to stderr: $(cat "$dir/err")"
    echo "$name: maps after $((SECONDS - started)) s"
  fi
}

bus_says() { echo "der Sitzungsbus (D-Bus) an DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/$1 antwortet nicht."; }
a11y_says() { echo "der Bus der Barrierefreiheit (AT-SPI) an unix:path=$dir/$1 antwortet nicht."; }
session_manager="local/$host:$dir/silent,unix/$host:$dir/silent"

check "session bus takes the connection, never reads" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/silent" exit 15 "$(bus_says silent)"
check "session bus reads, never answers" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/reading" exit 15 "$(bus_says reading)"
check "session bus authenticates, then goes silent" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/authenticating" exit 15 \
  "$(bus_says authenticating)"
check "session bus stopped (dbus-daemon)" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/stopped-bus" exit 15 "$(bus_says stopped-bus)"
check "accessibility bus (AT_SPI_BUS_ADDRESS) silent" \
  "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus AT_SPI_BUS_ADDRESS=unix:path=$dir/silent" exit 15 "$(a11y_says silent)"
check "accessibility bus (AT_SPI_BUS_ADDRESS) stopped" \
  "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus AT_SPI_BUS_ADDRESS=unix:path=$dir/stopped-bus" exit 15 "$(a11y_says stopped-bus)"
# Any X client can set the root window's AT_SPI_BUS.
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$dir/silent"
check "accessibility bus (root window's AT_SPI_BUS) silent" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus" exit 15 \
  "$(a11y_says silent)"
xprop -root -remove AT_SPI_BUS
check "session manager silent" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus SESSION_MANAGER=$session_manager" exit 15 \
  "der Sitzungsmanager an SESSION_MANAGER=$session_manager antwortet nicht."
# ibus's address file for this display, pointing at a silent socket (its daemon's process id one
# that lives): Qt's ibus input context does not wait on it while the window opens.
machine_id=$(cat /etc/machine-id 2>/dev/null || cat /var/lib/dbus/machine-id)
mkdir -p "$dir/config/ibus/bus"
printf 'IBUS_ADDRESS=unix:path=%s\nIBUS_DAEMON_PID=%s\n' "$dir/silent" "${pids[0]}" \
  >"$dir/config/ibus/bus/$machine_id-unix-${DISPLAY#:}"
check "ibus's bus silent" "DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus QT_IM_MODULE=ibus" maps 20 ""
rm -rf "$dir/config/ibus"

# Busy, not waiting: a font configuration so large that parsing it keeps the start-up working for
# longer than any limit on waiting (about 17 s here).
python3 - "$dir/fonts.conf" <<'EOF'
import sys
with open(sys.argv[1], "w") as conf:
    conf.write('<?xml version="1.0"?>\n<fontconfig>\n<include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n')
    for i in range(130000):
        conf.write(f'<match target="pattern"><test name="family"><string>None{i}</string></test>'
                   f'<edit name="family" mode="assign"><string>Other{i}</string></edit></match>\n')
    conf.write("</fontconfig>\n")
EOF
check "a huge font configuration" "FONTCONFIG_FILE=$dir/fonts.conf" maps 90 ""
rm -f "$dir/fonts.conf"

# An X server that stops in the middle of the start-up: a relay to the test's Xvfb that passes on
# the server's first N replies and then nothing; and a server of its own stopped N ms after
# Kolibra began. Either the start-up was over before (the window stands once the server goes on)
# or it ends with the one line within 5 s.
x_says() { echo "der X-Server an DISPLAY=$1 antwortet nicht (angehalten oder hängend)."; }
# The window on the X server at DISPLAY; on Wayland, where no client sees another's window, the
# program still running once the compositor goes on.
x_window() { wait_for_kolibra_window "$1" "$2" "$dir/err"; }
still_running() { sleep 1; running "$1" || fail "$2: ended once the compositor went on: $(cat "$dir/err")"; }
stalled_or_started() {  # stalled_or_started NAME PID LINE RESUME (a command that lets it go on) CHECK
  local name=$1 pid=$2 line=$3 resume=$4 check=${5:-x_window} status=0 started=$SECONDS seen=
  # Until the watchdog has come and gone, or the process has ended (slower builds, such as the
  # sanitizers', take seconds to reach the stall).
  for _ in $(seq 1 300); do
    running "$pid" || break
    if watched "$pid"; then seen=1; elif [ -n "$seen" ]; then break; fi
    sleep 0.05
  done
  # A watchdog gone because it is ending the process: the process follows within moments.
  sleep 0.5
  if running "$pid"; then
    watched "$pid" && fail "$name: still waiting after 15 s, without a line; its threads: $(threads "$pid")"
    $resume
    $check "$pid" "$name"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$name: the start-up was over before; the window stands"
    return
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
  grep -qF -- "$line" "$dir/err" || fail "$name: $(cat "$dir/err")"
  ((SECONDS - started <= 5)) || fail "$name: the line came after $((SECONDS - started)) s"
  echo "$name: exit: $(cat "$dir/err")"
}
x_socket=/tmp/.X11-unix/X${DISPLAY#:}
for replies in 1 2 4 8 16 32; do
  rm -f "$dir/relay"
  mkfifo "$dir/relay"
  python3 "$peers" relay "$x_socket" "$replies" >"$dir/relay" &
  relay=$!
  pids+=("$relay")
  read -r -t 10 n <"$dir/relay" || fail "the relay did not start"
  env -u QT_QPA_PLATFORM DISPLAY=":$n" "$exe" >"$dir/out" 2>"$dir/err" &
  pid=$!
  pids+=("$pid")
  # Through the relay nothing goes on: the window is looked for on the server itself.
  stalled_or_started "X server stops after $replies replies" "$pid" "$(x_says ":$n")" true
  kill "$relay"
done
for delay in 0.005 0.01 0.02 0.03 0.06 0.1 0.15; do
  mkfifo "$dir/displayfd-$delay"
  Xvfb -displayfd 3 -noreset -nolisten tcp 3>"$dir/displayfd-$delay" 2>"$dir/xvfb.log" &
  server=$!
  pids+=("$server")
  read -r -t 30 n <"$dir/displayfd-$delay" || fail "Xvfb did not start"
  env -u QT_QPA_PLATFORM DISPLAY=":$n" "$exe" >"$dir/out" 2>"$dir/err" &
  pid=$!
  pids+=("$pid")
  sleep "$delay"
  kill -STOP "$server"
  DISPLAY=:$n stalled_or_started "X server stopped ${delay} s after the start" "$pid" "$(x_says ":$n")" "kill -CONT $server"
  kill -CONT "$server"
  kill "$server"
done

# The same with a Wayland compositor, weston, natively.
if command -v weston >/dev/null; then
  weston --backend=headless-backend.so --socket=kolibra-stopping --idle-time=0 >"$dir/weston.log" 2>&1 &
  compositor=$!
  pids+=("$compositor")
  for _ in $(seq 1 200); do [ -S "$XDG_RUNTIME_DIR/kolibra-stopping" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/kolibra-stopping" ] || fail "weston did not start: $(tail -3 "$dir/weston.log")"
  for delay in 0.005 0.01 0.02 0.03 0.06 0.1 0.15; do
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kolibra-stopping "$exe" >"$dir/out" 2>"$dir/err" &
    pid=$!
    pids+=("$pid")
    sleep "$delay"
    kill -STOP "$compositor"
    stalled_or_started "Wayland compositor stopped ${delay} s after the start" "$pid" \
      "der Wayland-Compositor an WAYLAND_DISPLAY=kolibra-stopping antwortet nicht mehr." "kill -CONT $compositor" still_running
    kill -CONT "$compositor"
  done
else
  echo "weston is not installed: the compositor stopping in the middle is not tried"
fi

# The display lost while the window is open.
mkfifo "$dir/displayfd-lost"
Xvfb -displayfd 3 -noreset -nolisten tcp 3>"$dir/displayfd-lost" 2>"$dir/xvfb.log" &
server=$!
pids+=("$server")
read -r -t 30 n <"$dir/displayfd-lost" || fail "Xvfb did not start"
env -u QT_QPA_PLATFORM DISPLAY=":$n" "$exe" >"$dir/out" 2>"$dir/err" &
pid=$!
pids+=("$pid")
DISPLAY=:$n wait_for_kolibra_window "$pid" "display lost" "$dir/err"
kill "$server"
status=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "display lost: still running 10 s after the X server ended"
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "display lost: exit status $status, not 1; stderr: $(cat "$dir/err")"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "display lost: not one line on stderr: $(cat "$dir/err")"
grep -qF "Kolibra wurde beendet: die Verbindung zum X-Server an DISPLAY=:$n brach ab" "$dir/err" ||
  fail "display lost: $(cat "$dir/err")"
echo "display lost: exit: $(cat "$dir/err")"
