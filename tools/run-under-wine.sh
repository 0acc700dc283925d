#!/usr/bin/env bash
# Runs a Windows program under wine, in the prefix $WINEPREFIX: created on first use, once, even
# when CTest starts several tests at the same moment. Without a program, only prepares the prefix
# (a first start takes seconds, longer than CTest allows for listing a test executable's tests).
# Wine's own diagnostics are switched off, so that a test's output is the program's.
#
# What the program gets, so that a setting of a test reaches it (and a test that checks it fails
# otherwise): wine hands a Windows program none of the caller's QT_* variables, but each WINEQT_*
# as QT_*, so every QT_* set here goes across that way. Qt writes its messages (and Qt Test its
# report) to the debugger unless told to use stderr. Qt's offscreen platform reads its fonts from
# a directory, on Windows too: the window's substitute font, unless the caller names another.
# KOLIBRA_WINEPATH lists the directories (Unix paths, separated by ":") to look for DLLs in.
#
# With KOLIBRA_WINE_DESKTOP=1 the program draws real windows on $DISPLAY: wine's desktop process,
# which every program of a server draws through, takes the display of the program it starts
# with, and a desktop started without one creates no windows at all. Such a program runs in a
# prefix of its own ($WINEPREFIX-desktop), one at a time, with a server started for it alone.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the wine prefix to use}"
desktop=${KOLIBRA_WINE_DESKTOP:-0}
[ "$desktop" = 1 ] && WINEPREFIX=$WINEPREFIX-desktop
export WINEPREFIX WINEDEBUG=-all
prepare() {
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
    if [ "$desktop" != 1 ] && wineserver --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
      local status=0
      wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || status=$?
      [ "$status" -eq 0 ] || { echo "run-under-wine: wine could not start its services (status $status)" >&2; return "$status"; }
    fi
  } 9>"$WINEPREFIX.lock"
}
prepare
[ $# -eq 0 ] && exit 0

windows_path() { [[ $1 == /* ]] && echo "Z:$1" || echo "$1"; }
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(windows_path "${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/liberation2}")
for name in $(compgen -e); do
  [[ $name == QT_* ]] && export "WINE$name=${!name}"
done
if [ -n "${KOLIBRA_WINEPATH:-}" ]; then
  IFS=: read -ra dirs <<<"$KOLIBRA_WINEPATH"
  path=
  for dir in "${dirs[@]}"; do path+="${path:+;}$(windows_path "$dir")"; done
  export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
fi
# A wine that loses its server while it starts exits with 1 before the program runs, without a
# word (seen in CI on a fresh prefix: once on CTest's listing of a test executable's tests, which
# stops the whole run, and once on a test). Every program the tests run here prints something, so
# a run that fails having printed nothing never started: it is tried again, up to three times,
# each such failure said on stderr. A run that printed anything is never repeated.
if [ "$desktop" != 1 ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkfifo "$scratch/out" "$scratch/err"
  for attempt in 1 2 3; do
    tee "$scratch/stdout" <"$scratch/out" &
    out_copy=$!
    tee "$scratch/stderr" <"$scratch/err" >&2 &
    err_copy=$!
    exec 5>"$scratch/out" 6>"$scratch/err"
    status=0
    { [ "$attempt" -eq 1 ] || prepare 5>&- 6>&-; } && wine "$@" >&5 2>&6 5>&- 6>&- || status=$?
    exec 5>&- 6>&-
    wait "$out_copy" "$err_copy"
    [ "$status" -ne 0 ] && [ ! -s "$scratch/stdout" ] && [ ! -s "$scratch/stderr" ] || exit "$status"
    echo "run-under-wine: wine ended with $status before $1 printed anything (attempt $attempt of 3)" >&2
  done
  exit "$status"
fi
# On the desktop: one program at a time, with a server of its own.
exec 8>"$WINEPREFIX.desktop.lock"
flock 8
wineserver --kill 2>/dev/null || true
wineserver --wait
status=0
wine "$@" || status=$?
wineserver --kill 2>/dev/null || true
wineserver --wait
exit "$status"
