#!/usr/bin/env bash
# Runs an executable of Kolibra with accessibility on, on a private session bus of its own with
# the AT-SPI registry (started by D-Bus activation, as on a desktop), and lets the screen-reader
# client walk it from outside. Needs an X server in DISPLAY (tools/with-xvfb.sh).
# usage: screen_reader_test.sh path/to/Kolibra path/to/screen_reader_client.py
set -euo pipefail
exe=$1 client=$2
if [ -z "${KOLIBRA_PRIVATE_BUS:-}" ]; then
  # The bus ends with this script, and the bus launcher and the registry with it.
  exec env KOLIBRA_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
runtime=$(mktemp -d)
log=$runtime/kolibra.log
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
# German regional settings: the thickness shows a decimal comma.
LC_ALL=de_DE.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" >"$log" 2>&1 &
pid=$!
# The Debian module lives with the system's python, not with one earlier on PATH.
rc=0
KOLIBRA_DECIMAL=, /usr/bin/python3 "$client" || rc=$?
if [ "$rc" -ne 0 ]; then echo "--- Kolibra's output:"; cat "$log"; fi
exit "$rc"
