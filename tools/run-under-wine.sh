#!/usr/bin/env bash
# Runs a Windows program under wine, in the prefix $WINEPREFIX: created on first use, once, even
# when CTest starts several tests at the same moment. Without a program, only prepares the prefix
# (a first start takes seconds, longer than CTest allows for listing a test executable's tests).
# Wine's own diagnostics are switched off, so that a test's output is the program's.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the wine prefix to use}"
export WINEPREFIX WINEDEBUG=-all
{
  flock 9
  if [ ! -e "$WINEPREFIX.ready" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait  # until the prefix is written and wine's start-up services have ended
    touch "$WINEPREFIX.ready"
  fi
} 9>"$WINEPREFIX.lock"
[ $# -eq 0 ] || exec wine "$@"
