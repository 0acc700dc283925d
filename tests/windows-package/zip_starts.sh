#!/usr/bin/env bash
# The zip as a user takes it: unpacked into a fresh wine prefix, into a folder whose name has a
# blank and umlauts, Kolibra.exe started from there: the window opens with a caption that names
# Windows and no other platform, computes the first page, speaks German in its context menu (Qt's
# texts found through qt.conf) and ends with status 0; every DLL the zip holds has been loaded.
# usage: zip_starts.sh ZIP   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
zip=$(realpath "$1")
. "$(dirname "$0")/wine_session.sh"

folder="$drive_c/Modellbau Jörg"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
name=$(basename "$zip" .zip)
[ -f "$folder/$name/Kolibra.exe" ] || fail "the zip has no $name/Kolibra.exe"

# wine's loader reports each DLL it loads, with its path (non-ASCII characters as \XXXX).
WINEDEBUG=-all,+loaddll start_kolibra "C:\\Modellbau Jörg\\$name\\Kolibra.exe"
title=$(xdotool getwindowname "$window")
[[ $title == *" für Windows"* && $title != *Linux* ]] || fail "the caption is '$title'"
compute_first_page
# The result field's context menu (the menu key), then K: "&Kopieren" only in Qt's German texts;
# the English menu has no K.
printf 'nothing copied' | xclip -selection clipboard
xdotool key Menu
sleep 0.5
xdotool key k
sleep 0.3
copied=$(xclip -o -selection clipboard)
[ "$copied" = 117000 ] || fail "K in the context menu copied '$copied': the menu is not German"
close_kolibra
shipped=$(cd "$folder/$name" && find . -iname '*.dll' -printf '%f\n' | LC_ALL=C sort)
loaded=$(sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' "$scratch/kolibra.log" | grep -F "\\$name\\" |
  sed 's/.*\\//' | grep -i '\.dll$' | LC_ALL=C sort -u)
[ "$loaded" = "$shipped" ] || fail "the DLLs shipped and those loaded differ: $(diff <(echo "$shipped") <(echo "$loaded") || true)"
echo "unpacked into C:\\Modellbau Jörg: caption '$title', 11,7 gives 117000, German context menu, status 0, all $(wc -l <<<"$shipped") DLLs loaded"
