#!/usr/bin/env bash
# Starts the built executable on the X server in DISPLAY and checks what a window manager sees:
# the window maps at client size 987 x 691, its size hints forbid resizing, and its frame offers
# neither minimise nor maximise.
set -euo pipefail
exe=$1
"$exe" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

id=
for _ in $(seq 1 400); do
  # Each pipe reads its input to the end (awk without exit, grep on captured text): a reader that
  # left early would break the writer's pipe, which pipefail reports as a failure.
  id=$(xwininfo -root -tree | awk '/"Kolibra , V1\.0 / && !found { print $1; found = 1 }')
  if [ -n "$id" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$id")"; then break; fi
  id=
  kill -0 "$pid" 2>/dev/null || fail "Kolibra ended before its window mapped"
  sleep 0.025
done
[ -n "$id" ] || fail "no viewable window titled 'Kolibra , V1.0 ...' within 10 s"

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

grep -q '"Kolibra"' <<<"$(xprop -id "$id" WM_CLASS)" || fail "WM_CLASS does not name Kolibra"
grep -q 'Icon (' <<<"$(xprop -id "$id" _NET_WM_ICON)" || fail "the window has no icon"
echo "window $id: 987 x 691, fixed size, no minimise or maximise"
