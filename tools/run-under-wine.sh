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
  # One server for the whole test run: a wine started while the previous program's server shuts
  # down loses it ("recvmsg: Connection reset by peer"). This one stays a minute after its last
  # program; when one runs already, it declines. Wine's own services live as long as the server,
  # holding open the output of the program they were started with: they are started here, with
  # none.
  if wineserver --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$WINEPREFIX.lock"
[ $# -eq 0 ] || exec wine "$@"
