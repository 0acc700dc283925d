#!/usr/bin/env bash
# Without a usable window system the executable prints one line on stderr that names what is
# missing, and exits with status 1: no abort, no core file, nothing on stdout.
# usage: no_display_test.sh executable
# In a cross build KOLIBRA_TEST_EMULATOR names the emulator that starts it (words separated by blanks).
set -euo pipefail
exe=$(realpath "$1")
read -ra emulator <<<"${KOLIBRA_TEST_EMULATOR:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number no X server listens on, neither on a socket file nor on an abstract socket.
free=
for n in $(seq 99 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && ! grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix; then free=$n; break; fi
done
[ -n "$free" ] || fail "no free X display number between 99 and 199"

# case name | environment | what the line must say
cases=(
  "no display|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"
  "a Wayland platform, no display|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland-egl|weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"
  "no X server|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$free|an DISPLAY=:$free antwortet kein Anzeigeserver"
  "X server asked for|-u WAYLAND_DISPLAY DISPLAY=:$free QT_QPA_PLATFORM=xcb|an DISPLAY=:$free antwortet kein Anzeigeserver"
  "fallback to X|-u WAYLAND_DISPLAY DISPLAY=:$free QT_QPA_PLATFORM=kolibra-none;xcb|an DISPLAY=:$free antwortet kein Anzeigeserver"
  "unknown platform|-u WAYLAND_DISPLAY DISPLAY=:$free QT_QPA_PLATFORM=kolibra-none|Qt-Plattform „kolibra-none“ zeigt kein Fenster"
)
# A Windows executable under wine: Qt's windows platform starts without a display, but wine
# creates no window then. The program runs with a wine server of its own, whose desktop has no
# display either, whatever other programs of the prefix have.
if [[ $exe == *.exe ]]; then
  cases=(
    "no display|-u DISPLAY -u QT_QPA_PLATFORM KOLIBRA_WINE_DESKTOP=1|das Fenstersystem hat es nicht erzeugt"
    "unknown platform|-u DISPLAY QT_QPA_PLATFORM=kolibra-none KOLIBRA_WINE_DESKTOP=1|Qt-Plattform „kolibra-none“ gibt es hier nicht; QT_QPA_PLATFORM entfernen oder auf windows setzen."
  )
fi
for row in "${cases[@]}"; do
  IFS='|' read -r name environment expected <<<"$row"
  rm -f "$dir"/core*
  status=0
  # shellcheck disable=SC2086  # the environment column is a list of env arguments
  (cd "$dir" && ulimit -c unlimited && env -u XDG_SESSION_TYPE $environment timeout 20 "${emulator[@]}" "$exe" >"$dir/out" 2>"$dir/err") || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; stderr: $(cat "$dir/err")"
  [ ! -s "$dir/out" ] || fail "$name: wrote to stdout: $(cat "$dir/out")"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/err")"
  grep -qF -- "$expected" "$dir/err" || fail "$name: stderr does not say '$expected': $(cat "$dir/err")"
  if compgen -G "$dir/core*" >/dev/null; then fail "$name: left a core file"; fi
  echo "$name: $(cat "$dir/err")"
done
