#!/usr/bin/env bash
# The window at the system's scale (LogPixels, as Windows' display settings set it) on the X
# screen tools/with-xvfb.sh made (XVFB_SCREEN): its frame, title bar and close box included, lies
# on the screen, and its size is what the scale makes of it, or where that would not fit, as large
# as fits. wine draws the frame itself, as Windows does (no window manager here would).
# usage: scale_fits.sh ZIP LOGPIXELS EXPECTED   (on an X server: tools/with-xvfb.sh)
#   EXPECTED: WIDTHxHEIGHT+X+Y of the frame (as at this scale today), or "largest": at most a
#   hundredth of the scale smaller than the screen allows.
set -euo pipefail
zip=$(realpath "$1") dpi=$2 expected=$3
. "$(dirname "$0")/wine_session.sh"

(cd "$drive_c" && unzip -q "$zip")
name=$(basename "$zip" .zip)
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')

start_kolibra "C:\\$name\\Kolibra.exe"
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
IFS='x+' read -r width height x y <<<"$geometry"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] && [ $((y + height)) -le "$screen_height" ] ||
  fail "at $dpi dpi the frame $geometry leaves the screen of ${screen_width}x$screen_height"
case $expected in
  largest)
    # A hundredth more scale would add 7 pixels to the client's 691.
    [ $((screen_height - height)) -le 8 ] || [ $((screen_width - width)) -le 10 ] ||
      fail "at $dpi dpi the frame $geometry is smaller than the screen of ${screen_width}x$screen_height allows" ;;
  *) [ "$geometry" = "$expected" ] || fail "at $dpi dpi the frame is $geometry, not $expected" ;;
esac
compute_first_page
close_kolibra
echo "at $dpi dpi on ${screen_width}x$screen_height: frame $geometry, on the screen, computes"
