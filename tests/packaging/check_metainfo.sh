#!/usr/bin/env bash
# The installed AppStream metainfo validates (warnings count as failures), belongs to the installed
# desktop entry, and every screenshot it names exists in docs/screenshots with the stated size.
# usage: check_metainfo.sh destdir app-id screenshot-dir
set -euo pipefail
root=$1 id=$2 shots=$3
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$metainfo" ] || fail "no metainfo at ${metainfo#"$root"}"

appstreamcli validate --no-net --no-color "$metainfo" || fail "appstreamcli validate rejects $id.metainfo.xml"

grep -q "<id>$id</id>" "$metainfo" || fail "the component id is not $id"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$id.desktop" ] || fail "launchable is '$launchable', not $id.desktop"
[ -f "$root/usr/share/applications/$launchable" ] || fail "the launchable $launchable is not installed"
for lang in de; do
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "no summary in $lang"
  grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "no description in $lang"
done

png_size() {  # width and height from the PNG header (IHDR), big-endian 32-bit at offset 16
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
count=0
while read -r width height url; do
  file=$shots/${url##*/}
  [ -f "$file" ] || fail "the screenshot $url has no file ${file}"
  [ "$(png_size "$file")" = "$width $height" ] ||
    fail "${url##*/} is $(png_size "$file"), the metainfo says $width $height"
  count=$((count + 1))
done < <(sed -n 's:.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*:\1 \2 \3:p' "$metainfo")
[ "$count" -gt 0 ] || fail "no screenshots named"
echo "metainfo $id.metainfo.xml is valid; its $count screenshots exist"
