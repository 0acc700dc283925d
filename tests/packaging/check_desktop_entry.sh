#!/usr/bin/env bash
# The installed desktop entry validates without errors, warnings or hints, and what it names is
# installed: the command in bin/, the icon in the hicolor theme, the window class Kolibra sets.
# usage: check_desktop_entry.sh destdir app-id
set -euo pipefail
root=$1 id=$2
entry=$root/usr/share/applications/$id.desktop
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$entry" ] || fail "no desktop entry at ${entry#"$root"}"

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = Kolibra ] || fail "Exec is '$(key Exec)', not Kolibra"
[ -x "$root/usr/bin/Kolibra" ] || fail "Exec names Kolibra, but /usr/bin/Kolibra is not installed"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not the application id $id"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon named $id"
# Qt sets the window class to the application title, which is the executable's name.
[ "$(key StartupWMClass)" = Kolibra ] || fail "StartupWMClass is '$(key StartupWMClass)', not Kolibra"
for k in 'Name\[de\]' 'Comment\[de\]' Name Comment; do
  [ -n "$(key "$k")" ] || fail "no $k"
done
echo "desktop entry $id.desktop is valid"
