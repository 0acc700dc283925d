#!/usr/bin/env bash
# Drives the real executable with xdotool and saves each page and the rejection message as PNG.
# Runs under tools/with-xvfb.sh (the build target "screenshots" does that; no window manager, so
# the shots show the window's client area without a frame).
# usage: take.sh path/to/Kolibra path/to/kolibra_grab output-directory version
set -euo pipefail
kolibra=$1 grab=$2 out=$3 version=$4
mkdir -p "$out"

# The numbers shown with German decimal commas, whatever the caller's regional settings.
env -u LC_ALL LANG=C.UTF-8 LC_NUMERIC=de_DE.UTF-8 "$kolibra" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --name "^Kolibra , V${version//./\\.} ")
eval "$(xdotool getwindowgeometry --shell "$window")"  # sets X, Y, WIDTH, HEIGHT

# Click points in window coordinates. The tabs as laid out with Liberation Sans; the controls from
# their geometry in app/tform1.ui plus the origin of an inner page in the window (24, 69).
outer_empirisch=(80 21) outer_fundiert=(226 22)
inner_min_re=(74 56) inner_flaeche=(228 57)
page() { echo $((24 + $1)) $((69 + $2)); }
edit1=($(page 48 275)) button1=($(page 64 305)) button2_3=($(page 88 362))

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.4
}
replace_text() {  # click into an entry field at $1 $2 and type $3 over its text
  click "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
}
previous=
shot() {
  sleep 0.6  # let the last click's repaint reach the screen
  "$grab" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/$1.png"
  # Every shot shows something new; an identical one means a click missed its target.
  if [ -n "$previous" ] && cmp -s "$previous" "$out/$1.png"; then
    echo "take.sh: $1.png is the same as $(basename "$previous"): a click did not land" >&2
    exit 1
  fi
  previous=$out/$1.png
  echo "saved $out/$1.png"
}

replace_text "${edit1[@]}" "11,7"
click "${button1[@]}"
shot minimal-rezahl

click "${inner_flaeche[@]}"
click "${button2_3[@]}"
shot flaechenbelastung-profildicke

click "${outer_fundiert[@]}"
click "${button2_3[@]}"
shot re-zahl

click "${outer_empirisch[@]}"
click "${inner_min_re[@]}"
replace_text "${edit1[@]}" "abc"
click "${button1[@]}"
# The rejection box is titled with the application title alone.
timeout 10 xdotool search --sync --onlyvisible --name '^Kolibra$' >/dev/null
shot fehlerhafte-eingabe
xdotool key Return
