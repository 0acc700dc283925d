#!/usr/bin/env bash
# The installer's wizard as a user clicks through it, in German at 200 % and in English at 100 %:
# the folder page gives the space needed and the space free in the language's and the region's way
# of writing it (a decimal comma in German, a point in English), and the finish page shows the program's own
# picture pixel for pixel, the one made for the scale, not one stretched to it.
# usage: installer_wizard.sh SETUP FINISH_BMP FINISH_2X_BMP de|en   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") finish=$(realpath "$2") finish_2x=$(realpath "$3") language=$4
case $language in
  # wine takes the language from these, whether or not the host has the locale.
  de) { export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8; } 2>/dev/null; dpi=192 picture=$finish_2x title='Installation von Kolibra'
      space='^Benötigter Speicher: [0-9]+,[0-9] MB$' free='^Verfügbarer Speicher: [0-9]+(,[0-9]+)? [KMGT]B$'
      finished='&Fertigstellen' ;;
  en) { export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8; } 2>/dev/null; dpi=96 picture=$finish title='Kolibra '
      space='^Space required: [0-9]+\.[0-9] MB$' free='^Space available: [0-9]+(\.[0-9]+)? [KMGT]B$'
      finished='&Finish' ;;
  *) echo "language de or en, not $language" >&2; exit 2 ;;
esac
. "$(dirname "$0")/wine_session.sh"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

wine "$setup" >"$scratch/setup.log" 2>&1 &
# Return on each page (its default button) until PATTERN matches one of the wizard's texts.
until_page() {  # until_page PATTERN WHAT
  local shown=
  for _ in $(seq 1 40); do
    texts=$(probe texts "$title" || true)
    grep -qE "$1" <<<"$texts" && return 0
    [ -z "$texts" ] || shown=$texts
    if [ -n "$texts" ]; then
      wizard=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -n 1) || true
      [ -n "$wizard" ] && xdotool windowfocus --sync "$wizard" key Return 2>/dev/null || true
    fi
    sleep 1
  done
  fail "no $2 in the wizard; the last page's texts: $(xargs -d '\n' <<<"$shown")"
}
until_page '^(Benötigter Speicher|Space required): ' "folder page with the space required"
required=$(grep -E '^(Benötigter Speicher|Space required): ' <<<"$texts")
grep -qE "$space" <<<"$required" || fail "the folder page says '$required'"
available=$(grep -E '^(Verfügbarer Speicher|Space available): ' <<<"$texts" || true)
grep -qE "$free" <<<"$available" || fail "the folder page says '$available'"
echo "the folder page: $required, $available"
until_page "^$finished\$" "finish page"
sleep 1
# The picture's control, cut from a screenshot of the wizard, against the same part of the picture.
wizard=$(xdotool search --onlyvisible --name "^$title" | head -n 1)
read -r x y width height < <(probe picture "$title") || fail "no picture on the finish page"
import -window "$wizard" "$scratch/wizard.png"
/usr/bin/convert "$scratch/wizard.png" -crop "${width}x$height+$x+$y" +repage "$scratch/shown.png"
/usr/bin/convert "$picture" -crop "${width}x$height+0+0" +repage "$scratch/expected.png"
differ=$(/usr/bin/compare -metric AE "$scratch/shown.png" "$scratch/expected.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the finish page's picture at $dpi dpi differs from $(basename "$picture") in $differ of the ${width}x$height pixels shown"
echo "the finish page at $dpi dpi: $(basename "$picture") pixel for pixel in the ${width}x$height shown"
