#!/usr/bin/env bash
# Starts an executable of Kolibra (the built one, or one installed from the package) on the X
# server in DISPLAY and checks what a window manager sees: the window maps at client size
# 987 x 691, its size hints forbid resizing, its frame offers moving and closing only, it names
# its class and carries its icon, and the program keeps running. The caption begins with
# "Kolibra , V" and the version.
# usage: window_x11_test.sh executable version
set -euo pipefail
exe=$1 version=$2
caption="Kolibra , V$version "
log=$(mktemp)
"$exe" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

fail() { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }

id=
for _ in $(seq 1 400); do
  # Each pipe reads its input to the end (awk without exit, grep on captured text): a reader that
  # left early would break the writer's pipe, which pipefail reports as a failure.
  id=$(xwininfo -root -tree | awk -v caption="\"$caption" 'index($0, caption) && !found { print $1; found = 1 }')
  if [ -n "$id" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$id")"; then break; fi
  id=
  kill -0 "$pid" 2>/dev/null || fail "Kolibra ended before its window mapped"
  sleep 0.025
done
[ -n "$id" ] || fail "no viewable window titled '$caption...' within 10 s"

info=$(xwininfo -id "$id")
grep -q '^  Width: 987$' <<<"$info" || fail "client width is not 987: $(grep Width <<<"$info")"
grep -q '^  Height: 691$' <<<"$info" || fail "client height is not 691: $(grep Height <<<"$info")"

hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 987 by 691' <<<"$hints" || fail "minimum size hint: $hints"
grep -q 'program specified maximum size: 987 by 691' <<<"$hints" || fail "maximum size hint: $hints"

# _MOTIF_WM_HINTS = flags, functions, decorations, ...: the frame offers moving (4) and closing
# (32) only, not resizing (2), minimising (8) or maximising (16); it shows border (2), title (8)
# and menu (16), but no resize handles (4) and no minimise (32) or maximise (64) buttons.
read -r functions decorations < <(xprop -id "$id" _MOTIF_WM_HINTS | sed -E 's/.*= *//; s/,//g' | awk '{ print $2, $3 }')
(( functions == 0x24 )) || fail "the frame offers more than move and close (functions $functions)"
(( decorations == 0x1a )) || fail "the frame shows more than border, title and menu (decorations $decorations)"

grep -q '= "Kolibra", "Kolibra"' <<<"$(xprop -id "$id" WM_CLASS)" || fail "window class: $(xprop -id "$id" WM_CLASS)"
grep -q 'Icon (48 x 48)' <<<"$(xprop -id "$id" _NET_WM_ICON)" || fail "the window has no program icon"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Kolibra ended after start"
echo "window $id of $exe: 987 x 691, fixed size, move and close only"
