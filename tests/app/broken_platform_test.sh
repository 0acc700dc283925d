#!/usr/bin/env bash
# A Windows executable whose Qt plugin for the Windows desktop (platforms\qwindows.dll beside it)
# is missing, broken (no plugin at all) or cannot load (the real plugin, whose metadata Qt reads
# without loading it, importing a DLL that does not exist), under wine on the X server in DISPLAY:
# it says why in a message box titled "Kolibra" as well as in one German line on stderr, and exits
# with status 1 once the box is answered. The box is the first and only one: Qt's own, in English
# and also titled "Kolibra", would come before it with nothing on stderr yet, and Kolibra's after
# it. Each case runs a copy of the executable in a folder of its own, whose qt.conf sends Qt to
# that folder alone.
# usage: broken_platform_test.sh Kolibra.exe qwindows.dll (KOLIBRA_TEST_EMULATOR names the wine wrapper)
set -euo pipefail
exe=$(realpath "$1") plugin=$(realpath "$2")
read -ra emulator <<<"${KOLIBRA_TEST_EMULATOR:?the wine wrapper}"
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
expected="Kolibra kann sein Fenster nicht öffnen: Qts Modul für den Windows-Desktop, platforms\\qwindows.dll neben dem Programm, lässt sich nicht laden; Kolibra bitte neu installieren."

for case in missing broken unloadable; do
  copy=$dir/$case
  mkdir -p "$copy/platforms"
  cp "$exe" "$copy/"
  printf '[Paths]\nPrefix=Z:%s\nPlugins=Z:%s\n' "$copy" "$copy" >"$copy/qt.conf"
  [ "$case" = broken ] && head -c 4096 /dev/urandom >"$copy/platforms/qwindows.dll"
  if [ "$case" = unloadable ]; then
    # One imported DLL's name changed, at the same length: WTSAPI33.dll is no part of Windows.
    LC_ALL=C perl -0777 -pe 's/WTSAPI32\.dll/WTSAPI33.dll/ or die "no WTSAPI32.dll import\n"' "$plugin" \
      >"$copy/platforms/qwindows.dll"
    cmp -s "$plugin" "$copy/platforms/qwindows.dll" && fail "the plugin's import was not changed"
  fi
  env -u QT_QPA_PLATFORM KOLIBRA_WINE_DESKTOP=1 "${emulator[@]}" "$copy/Kolibra.exe" >"$dir/out" 2>"$dir/err" &
  pid=$!
  box=
  for _ in $(seq 1 600); do
    box=$(xwininfo -root -tree | awk '/ "Kolibra": / && !found { print $1; found = 1 }')
    if [ -n "$box" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$box")"; then break; fi
    box=
    kill -0 "$pid" 2>/dev/null || fail "$case: ended without a message box; stderr: $(cat "$dir/err")"
    sleep 0.05
  done
  [ -n "$box" ] || fail "$case: no message box titled 'Kolibra' within 30 s; stderr: $(cat "$dir/err")"
  [ "$(cat "$dir/err")" = "$expected" ] || fail "$case: stderr is not the one German line: $(cat "$dir/err")"
  { xdotool windowactivate --sync "$box" key Return || xdotool key --window "$box" Return; } 2>/dev/null
  status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "$case: still running 20 s after the box was answered"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 1 ] || fail "$case: exit status $status, not 1"
  echo "$case: a box titled Kolibra, and on stderr: $(cat "$dir/err")"
done
