#!/usr/bin/env bash
# The window on an X screen made smaller while it is open (RandR, as a changed resolution or a
# swapped monitor does it), without a window manager that would move it: it moves back inside the
# screen as far as it fits, and where the screen is smaller than the window, with its top-left
# corner, where its title bar begins, at the screen's.
# usage: screen_change_test.sh KOLIBRA   (on an X server of 1600 x 1200: tools/with-xvfb.sh)
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/kolibra_window.sh"
command -v xrandr >/dev/null || fail "xrandr is not installed (x11-xserver-utils)"
dir=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT

# Xvfb's one output takes any mode it is given; the timings do not matter to it.
screen_size() {  # screen_size WIDTH HEIGHT
  local name="$1x$2"
  xrandr | grep -q "^   $name " ||
    { xrandr --newmode "$name" 60 "$1" $(($1 + 8)) $(($1 + 16)) $(($1 + 24)) "$2" $(($2 + 1)) $(($2 + 2)) $(($2 + 3)) &&
      xrandr --addmode screen "$name"; }
  xrandr --output screen --mode "$name"
}
geometry() { window_geometry "$id" | awk '{ print $1 "x" $2 "+" $3 "," $4 }'; }

"$exe" >"$dir/out" 2>"$dir/err" &
pid=$!
wait_for_kolibra_window "$pid" "start" "$dir/err"
# Centred on 1600 x 1200: ((1600 - 987) div 2, (1200 - 691) div 2).
[ "$(geometry)" = "987x691+306,254" ] || fail "opened at $(geometry), not 987x691+306,254"

# screen | where the window is then: 1024 x 768 leaves room for it, 800 x 600 does not
rows=(
  "1024 768|987x691+37,77"
  "800 600|987x691+0,0"
)
for row in "${rows[@]}"; do
  IFS='|' read -r size expected <<<"$row"
  # shellcheck disable=SC2086  # width and height
  screen_size $size
  now=
  for _ in $(seq 1 40); do
    now=$(geometry)
    [ "$now" = "$expected" ] && break
    sleep 0.05
  done
  [ "$now" = "$expected" ] || fail "on a screen of ${size/ /x}: the window at $now, not $expected"
  kill -0 "$pid" 2>/dev/null || fail "Kolibra ended on a screen of ${size/ /x}"
  echo "screen ${size/ /x}: $now"
done
