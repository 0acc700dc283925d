#!/usr/bin/env bash
# The window's icon at the system's scale (LogPixels): Windows asks a window for its small and its
# large icon in the sizes of the scale (at 300 % 48 and 96 pixels, for the title bar, Alt+Tab and
# the taskbar), and the window must have them at that size, not a smaller one scaled up. wine
# hands both on to the X server as the window's _NET_WM_ICON, whose sizes this reads.
# usage: icon_sizes.sh ZIP LOGPIXELS   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
zip=$(realpath "$1") dpi=$2
. "$(dirname "$0")/wine_session.sh"

(cd "$drive_c" && unzip -q "$zip")
name=$(basename "$zip" .zip)
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w
small=$((16 * dpi / 96)) large=$((32 * dpi / 96))

start_kolibra "C:\\$name\\Kolibra.exe"
# _NET_WM_ICON is width, height and the pixels, for each size in turn.
sizes=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
  awk 'skip > 0 { skip--; next } width == "" { width = $1; next } { print width "x" $1; skip = width * $1; width = "" }' |
  sort -t x -n -u | xargs)
close_kolibra
for size in $small $large; do
  grep -qw "${size}x$size" <<<"$sizes" || fail "at $dpi dpi the window's icons are $sizes: none of ${size}x$size"
done
echo "at $dpi dpi the window's icons are $sizes"
