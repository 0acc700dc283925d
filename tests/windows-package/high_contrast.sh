#!/usr/bin/env bash
# The window under a high-contrast scheme, as a user sets one in Windows' settings: high contrast
# on (HKCU\Control Panel\Accessibility\HighContrast) and the colours of "High Contrast Black"
# (HKCU\Control Panel\Colors). A screenshot of the window must show the scheme's colours, black
# behind white text, and none of the program's own light grey; without the setting, the light
# look as before. wine draws the frame itself (as Windows does): the screenshot holds its caption,
# in wine's title colour, a few per cent of the pixels.
# usage: high_contrast.sh ZIP   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
zip=$(realpath "$1")
. "$(dirname "$0")/wine_session.sh"

(cd "$drive_c" && unzip -q "$zip")
name=$(basename "$zip" .zip)
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1

# The colours of the screenshot of the window, as RRGGBB with the share of the pixels in per
# cent, most frequent first.
# A window just mapped may not be drawn yet: it is taken again until its texts show (a few
# dozen colours, their edges smoothed).
colours() {
  local histogram
  for _ in $(seq 1 40); do
    import -window "$window" "$scratch/window.png"
    histogram=$(/usr/bin/convert "$scratch/window.png" -depth 8 -format %c histogram:info:- |
      sed -n 's/^ *\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\1 \2/p')
    [ "$(wc -l <<<"$histogram")" -ge 20 ] && break
    sleep 0.25
  done
  awk '{ n[$2] = $1; total += $1 } END { for (c in n) printf "%s %.1f\n", c, 100 * n[c] / total }' <<<"$histogram" | sort -k2 -rn
}
share() { awk -v c="$2" '$1 == c { s = $2 } END { print s + 0 }' <<<"$1"; }
light() { awk '{ l = 1; for (i = 1; i <= 5; i += 2) if (substr($1, i, 2) "" < "E0") l = 0 } l' <<<"$1"; }
# The share of the light colours, each channel at least 0xE0, together.
light_share() { light "$1" | awk '{ s += $2 } END { print s + 0 }'; }
# The largest share of one light grey, white left out: a light background's.
light_grey_share() { light "$1" | awk '$1 != "FFFFFF" && $2 > s { s = $2 } END { print s + 0 }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

start_kolibra "C:\\$name\\Kolibra.exe"
light=$(colours)
close_kolibra
at_least "$(light_share "$light")" 80 || fail "without high contrast the window is not light: $(head -n 3 <<<"$light" | xargs)"

# Windows 10's "High Contrast Black": black window and buttons, white text, a cyan selection,
# green disabled text, yellow links.
for colour in Window=0:0:0 WindowText=255:255:255 ButtonFace=0:0:0 ButtonText=255:255:255 \
              Hilight=26:235:255 HilightText=0:0:0 GrayText=63:242:63 HotTrackingColor=255:255:0 \
              InfoWindow=0:0:0 InfoText=255:255:255; do
  wine reg add 'HKCU\Control Panel\Colors' /v "${colour%%=*}" /t REG_SZ /d "$(tr : ' ' <<<"${colour#*=}")" /f >/dev/null 2>&1
done
wine reg add 'HKCU\Control Panel\Accessibility\HighContrast' /v Flags /t REG_SZ /d 127 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Accessibility\HighContrast' /v 'High Contrast Scheme' /t REG_SZ \
  /d 'High Contrast Black' /f >/dev/null 2>&1
wineserver -k
wineserver -w

start_kolibra "C:\\$name\\Kolibra.exe"
contrast=$(colours)
compute_first_page
close_kolibra
summary=$(head -n 4 <<<"$contrast" | xargs)
at_least "$(share "$contrast" 000000)" 60 || fail "under high contrast the window is not black: $summary"
at_least "$(share "$contrast" FFFFFF)" 0.5 || fail "under high contrast the window has no white text: $summary"
# White is the text's and the frames', not a background's (a quarter of the light window: its fields).
at_least 10 "$(share "$contrast" FFFFFF)" || fail "under high contrast the window has white backgrounds: $summary"
at_least 1 "$(light_grey_share "$contrast")" || fail "under high contrast the window still has a light grey background: $summary"
echo "light: $(head -n 2 <<<"$light" | xargs); high contrast: $summary"
