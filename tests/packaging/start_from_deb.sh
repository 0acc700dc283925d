#!/usr/bin/env bash
# Extracts the package into a temporary root and starts its executable on the X display given by
# DISPLAY (tools/with-xvfb.sh provides one): the main window must map at its fixed size, with the
# window class of the desktop entry and the program icon, and Kolibra must keep running.
# usage: start_from_deb.sh deb-dir
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
root=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
dpkg-deb -x "$dir"/kolibra_*.deb "$root"

"$root/usr/bin/Kolibra" >"$root/output.log" 2>&1 &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"Kolibra , V1\.0/ && !found {print $1; found = 1}')
  [ -n "$window" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$window")" && break
  kill -0 "$pid" 2>/dev/null || { cat "$root/output.log" >&2; fail "Kolibra ended before mapping its window"; }
  sleep 0.1
done
[ -n "$window" ] || { cat "$root/output.log" >&2; fail "no window titled 'Kolibra , V1.0 ...' appeared"; }
info=$(xwininfo -id "$window")
grep -q 'Map State: IsViewable' <<<"$info" || fail "the window is not mapped"
width=$(awk '/Width:/ {print $2}' <<<"$info") height=$(awk '/Height:/ {print $2}' <<<"$info")
[ "$width x $height" = "987 x 691" ] || fail "the window is $width x $height, not 987 x 691"

grep -q '= "Kolibra", "Kolibra"' <<<"$(xprop -id "$window" WM_CLASS)" || fail "window class: $(xprop -id "$window" WM_CLASS)"
# grep reads captured text: on a pipe it would stop at the first match and break xprop's pipe,
# which pipefail reports as a failure.
grep -q 'Icon (48 x 48)' <<<"$(xprop -id "$window" _NET_WM_ICON)" || fail "the window has no program icon"
sleep 0.5
kill -0 "$pid" 2>/dev/null || { cat "$root/output.log" >&2; fail "Kolibra ended after start"; }
echo "the installed Kolibra maps its window $window, $width x $height"
