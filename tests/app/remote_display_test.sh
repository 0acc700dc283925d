#!/usr/bin/env bash
# Kolibra opens wherever a plain Qt program opens, on displays that are not a local X server's
# Unix socket, or that a hand-made connection would upset:
#   ssh          ssh -X and ssh -Y through a private sshd on 127.0.0.1 (its own host key, key
#                pair, AuthorizedKeysFile and configuration; nothing of the system's ssh set-up),
#                the laptop's X server an Xvfb without a cookie of its own, so that ssh forwards
#                with its fake cookie and checks every connection: the window maps there, with and
#                without QT_QPA_PLATFORM=xcb, and ssh reports no rejected X11 connection.
#   tcp          an Xvfb on TCP that lets in only the holders of its cookie, in a network
#                namespace of its own (nothing listens outside it): with XAUTHORITY naming the
#                cookie the window maps at DISPLAY=127.0.0.1:N; without, one line that the server
#                refused, status 1.
#   xephyr       a nested X server, Xephyr, on the test's Xvfb: the window maps inside it.
#   only-client  an Xvfb that resets itself when its last client leaves, Kolibra its first and
#                only client: the window maps, and the server saw no client of Kolibra's leave
#                before (its audit log), so no reset was caused by the start-up.
# Runs under tools/with-xvfb.sh (DISPLAY is the laptop's or the outer server).
# usage: remote_display_test.sh ssh|tcp|xephyr|only-client executable
set -euo pipefail
case_name=$1
exe=$(realpath "$2")
dir=$(mktemp -d)
chmod 755 "$dir"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
. "$(dirname "$0")/../support/kolibra_window.sh"

# An X server of this test's own; sets `number` to its display number and `server` to its pid.
start_server() {  # start_server LOG SERVER-COMMAND...
  local log=$1
  shift
  rm -f "$dir/displayfd"
  mkfifo "$dir/displayfd"
  "$@" -displayfd 3 3>"$dir/displayfd" 2>"$log" &
  server=$!
  pids+=("$server")
  number=
  read -r -t 30 number <"$dir/displayfd" || fail "$1 did not start: $(cat "$log")"
}

# Starts Kolibra (the rest of the arguments: the command that runs it), waits for its window on
# the X server at $DISPLAY, then ends it.
expect_window() {  # expect_window NAME COMMAND...
  local name=$1
  shift
  "$@" >"$dir/out" 2>"$dir/err" &
  local pid=$!
  pids+=("$pid")
  wait_for_kolibra_window "$pid" "$name" "$dir/err"
  echo "$name: the window maps"
}

case $case_name in
  ssh)
    sshd=$(command -v sshd || echo /usr/sbin/sshd)
    [ -x "$sshd" ] || skip "sshd is not installed"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/client_key"
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # The forwarded display's cookie goes to a file of this test, not to the user's ~/.Xauthority.
    cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PidFile $dir/sshd.pid
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
X11Forwarding yes
X11UseLocalhost yes
X11DisplayOffset 40
XAuthLocation $(command -v xauth)
SetEnv XAUTHORITY=$dir/remote-xauthority
PrintMotd no
Subsystem sftp internal-sftp
EOF
    # sshd run as root wants its privilege separation directory, which its service creates at boot.
    if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p -m 755 /run/sshd; fi
    "$sshd" -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
    pids+=($!)
    for _ in $(seq 1 100); do
      (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
      sleep 0.05
    done
    echo "[127.0.0.1]:$port $(cat "$dir/host_key.pub")" >"$dir/known_hosts"
    ssh_options=(-F /dev/null -i "$dir/client_key" -o IdentitiesOnly=yes -o BatchMode=yes
      -o UserKnownHostsFile="$dir/known_hosts" -o StrictHostKeyChecking=yes -o GlobalKnownHostsFile=/dev/null
      -p "$port")
    for forwarding in -X -Y; do
      for platform in "" xcb; do
        name="ssh $forwarding${platform:+, QT_QPA_PLATFORM=$platform}"
        # The remote shell records Kolibra's process id, to end it from here.
        remote="echo \$\$ >$dir/remote.pid; exec env -u WAYLAND_DISPLAY ${platform:+QT_QPA_PLATFORM=$platform} '$exe'"
        rm -f "$dir/remote.pid"
        env -u QT_QPA_PLATFORM ssh "$forwarding" "${ssh_options[@]}" "$(id -un)@127.0.0.1" "$remote" \
          >"$dir/out" 2>"$dir/ssh.err" &
        ssh_pid=$!
        pids+=("$ssh_pid")
        wait_for_kolibra_window "$ssh_pid" "$name" "$dir/ssh.err"
        kill "$(cat "$dir/remote.pid")"
        wait "$ssh_pid" 2>/dev/null || true
        ! grep -q 'X11 connection rejected' "$dir/ssh.err" ||
          fail "$name: ssh printed $(grep -c 'X11 connection rejected' "$dir/ssh.err") rejected connections"
        echo "$name: the window maps on the forwarding X server, ssh rejected no connection"
      done
    done
    ;;
  tcp)
    # The namespace's own loopback: the TCP server is reachable from nowhere else.
    if [ -z "${KOLIBRA_OWN_NETWORK:-}" ]; then
      unshare --net true 2>/dev/null || skip "no network namespace can be made here (unshare --net)"
      exec unshare --net env KOLIBRA_OWN_NETWORK=1 "$0" "$@"
    fi
    ip link set lo up
    xauth -q -f "$dir/cookie" add :0 . "$(mcookie)" 2>/dev/null
    start_server "$dir/xvfb.log" Xvfb -noreset -listen tcp -auth "$dir/cookie"
    cookie=$(xauth -f "$dir/cookie" list | awk 'NR == 1 { print $3 }')
    xauth -q -f "$dir/user" add "127.0.0.1:$number" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    export DISPLAY=127.0.0.1:$number XAUTHORITY=$dir/user
    expect_window "TCP display with the cookie" env -u QT_QPA_PLATFORM "$exe"
    status=0
    started=$SECONDS
    XAUTHORITY=$dir/none timeout 20 env -u QT_QPA_PLATFORM "$exe" >"$dir/out" 2>"$dir/err" || status=$?
    [ "$status" -eq 1 ] || fail "TCP display without the cookie: status $status, not 1; stderr: $(cat "$dir/err")"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "TCP display without the cookie: not one line: $(cat "$dir/err")"
    grep -qF "der X-Server an DISPLAY=$DISPLAY hat die Verbindung abgelehnt" "$dir/err" ||
      fail "TCP display without the cookie: $(cat "$dir/err")"
    ((SECONDS - started <= 5)) || fail "TCP display without the cookie: the line came after $((SECONDS - started)) s"
    echo "TCP display without the cookie: exit: $(cat "$dir/err")"
    ;;
  xephyr)
    command -v Xephyr >/dev/null || skip "Xephyr is not installed"
    start_server "$dir/xephyr.log" Xephyr -noreset -nolisten tcp -screen 1280x1024
    DISPLAY=:$number expect_window "nested X server (Xephyr)" env -u QT_QPA_PLATFORM "$exe"
    ;;
  only-client)
    start_server "$dir/xvfb.log" Xvfb -nolisten tcp -audit 4
    export DISPLAY=:$number
    env -u QT_QPA_PLATFORM "$exe" >"$dir/out" 2>"$dir/err" &
    pid=$!
    pids+=("$pid")
    # Nothing but Kolibra talks to the server until its window is viewable: the window is watched
    # in the audit log (a client of Kolibra's that connected and stays), then asked for once.
    for _ in $(seq 1 400); do
      grep -q "connected from local host ( uid=[0-9]* gid=[0-9]* pid=$pid )" "$dir/xvfb.log" && break
      kill -0 "$pid" 2>/dev/null || fail "Kolibra ended: $(cat "$dir/err")"
      sleep 0.025
    done
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "Kolibra ended: $(cat "$dir/err")"
    ! grep -q 'disconnected' "$dir/xvfb.log" || fail "a client left the server during the start-up: $(cat "$dir/xvfb.log")"
    wait_for_kolibra_window "$pid" "only client" "$dir/err"
    echo "only client of a server that resets itself: the window maps, no client left before"
    ;;
  *) fail "unknown case $case_name" ;;
esac
