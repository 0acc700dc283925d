#!/usr/bin/env bash
# The window's size at the scale the environment asks for, on an X screen of 1920 x 1080 without a
# window manager: as asked where the window and an assumed title bar fit the screen, else as large
# as fits; never larger than the screen, nor smaller than three quarters of its size.
# usage: scale_fits_test.sh KOLIBRA   (on an X server of 1920 x 1080: tools/with-xvfb.sh)
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/kolibra_window.sh"
dir=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
[ "$screen_width.$screen_height" = 1920.1080 ] || fail "the screen is ${screen_width}x$screen_height, not 1920x1080"
# The X server resets, and forgets the resources set on its root window, when its last client
# leaves: one stays.
xprop -root -spy _KOLIBRA_KEEP >/dev/null 2>&1 &
keeper=$!
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; kill "$keeper" 2>/dev/null || true; rm -rf "$dir"' EXIT
sleep 0.2

# name | environment | X resources (Xft.dpi) | the window: WIDTHxHEIGHT+X,Y, "largest" or "smallest"
cases=(
  "125 %|QT_SCALE_FACTOR=1.25||1234x864+343,108"
  "150 %, fits with its title bar|QT_SCALE_FACTOR=1.5||1481x1037+219,5"
  "200 %|QT_SCALE_FACTOR=2||largest"
  "QT_SCREEN_SCALE_FACTORS|QT_SCREEN_SCALE_FACTORS=3||largest"
  "QT_FONT_DPI of 960|QT_FONT_DPI=960||largest"
  "Xft.dpi of 480|X=1|Xft.dpi: 480|largest"
  "QT_SCALE_FACTOR of 0.1|QT_SCALE_FACTOR=0.1||smallest"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name environment resources expected <<<"$row"
  if [ -n "$resources" ]; then
    # As xrdb writes them: a tab after the colon, each line ended.
    tab=$'\t'
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "${resources/: /:$tab}"$'\n'
  else
    xprop -root -remove RESOURCE_MANAGER
  fi
  # shellcheck disable=SC2086  # the environment column is a list of words
  env $environment "$exe" >"$dir/out" 2>"$dir/err" &
  pid=$!
  wait_for_kolibra_window "$pid" "$name" "$dir/err"
  read -r width height x y < <(window_geometry "$id")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  geometry="${width}x$height+$x,$y"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] && [ $((y + height)) -le "$screen_height" ] ||
    fail "$name: the window $geometry leaves the screen"
  case $expected in
    # The title bar assumed, 38 pixels, above; a hundredth more scale would add 7 pixels.
    largest) [ $((screen_height - 38 - height)) -le 8 ] || fail "$name: the window $geometry is smaller than the screen allows" ;;
    smallest) [ "$geometry" = "740x518+590,281" ] || fail "$name: the window is $geometry, not 740x518+590,281" ;;
    *) [ "$geometry" = "$expected" ] || fail "$name: the window is $geometry, not $expected" ;;
  esac
  echo "$name: $geometry"
done
