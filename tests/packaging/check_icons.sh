#!/usr/bin/env bash
# The program icon is installed in the hicolor theme as SVG and as a PNG of each size, and each PNG
# really has the size of the directory it sits in (a mix-up shows blurred icons in the menu).
# usage: check_icons.sh destdir app-id size...
set -euo pipefail
root=$1 id=$2
shift 2
theme=$root/usr/share/icons/hicolor
fail() { echo "FAIL: $*" >&2; exit 1; }
grep -q '<svg' "$theme/scalable/apps/$id.svg" || fail "no SVG icon at scalable/apps/$id.svg"
for size in "$@"; do
  png=$theme/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no icon at ${size}x${size}/apps/$id.png"
  [ "$(od -An -c -j1 -N3 "$png" | tr -d ' ')" = PNG ] || fail "${size}x${size}/apps/$id.png is no PNG"
  actual=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$actual" = "${size}x${size}" ] || fail "${size}x${size}/apps/$id.png is $actual"
done
echo "icon $id installed as SVG and PNG $*"
