#!/usr/bin/env bash
# The installer in a fresh wine prefix, silent (/S), for all users (the default for an
# administrator, which wine's user is) or for the current user (/CurrentUser): the zip's files
# and the uninstaller in the installation folder, the Start-menu shortcut to Kolibra.exe with its
# icon, the entry in the installed-programs list with the vendor, the build's description and
# home page and the day of the installation; the uninstaller describing itself as one (what an
# elevation prompt names it by), the installer as the setup; Kolibra started through the shortcut
# computes the first page; the entry's silent uninstall removes everything, and after a restart nothing of
# Kolibra is left in the prefix's files or registry.
# usage: installer.sh SETUP ZIP all|user   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2") mode=$3
. "$(dirname "$0")/wine_session.sh"

case $mode in
  all) who='all users' options=(/S) root=HKLM folder='C:\Program Files\Kolibra'
       menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs' switch=/AllUsers ;;
  user) who='the current user' options=(/S /CurrentUser) root=HKCU folder="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Kolibra"
        menu="C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs" switch=/CurrentUser ;;
  *) fail "mode is all or user, not $mode" ;;
esac
key=$(uninstall_key "$root")
version=$(basename "$zip" .zip | sed -n 's/^Kolibra-\(.*\)-windows-x64$/\1/p')

before=$(snapshot)
wine "$setup" "${options[@]}" || fail "the installer ended with status $?"
wineserver -w

# The same files as the zip, and the uninstaller.
holds_zip_files "$zip" "$folder"
installed=$(unix "$folder")
unzip -q "$zip" -d "$scratch/zip"
(cd "$scratch/zip"/* && find . -type f -exec cmp {} "$installed/{}" \;) || fail "an installed file differs from the zip's"

# The shortcut: to the installed Kolibra.exe, working in its folder, with the program's icon. A
# shell link holds the target as an ANSI path, working folder and icon as UTF-16 strings after a
# 16-bit length (which strings shows as a first character where it is printable).
link=$(unix "$menu\\Kolibra.lnk")
[ -f "$link" ] || fail "no Start-menu entry $menu\\Kolibra.lnk"
holds() {  # holds ENCODING STRING: the link has STRING as a string of its own
  strings -e "$1" "$link" | STRING=$2 awk '$0 == ENVIRON["STRING"] || substr($0, 2) == ENVIRON["STRING"] { found = 1 } END { exit !found }'
}
holds s "$folder\\Kolibra.exe" || fail "the shortcut does not start $folder\\Kolibra.exe"
holds l "$folder" || fail "the shortcut does not work in $folder"
holds l "$folder\\Kolibra.exe" || fail "the shortcut has not the program's icon"

# The installed-programs entry.
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r') || fail "no key $key"
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"; }
[ "$(value DisplayName)" = Kolibra ] || fail "DisplayName is '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(value DisplayVersion)', not $version"
[ "$(value Publisher)" = "Kolibra developers" ] || fail "Publisher is '$(value Publisher)'"
[ "$(value DisplayIcon)" = "$folder\\Kolibra.exe,0" ] || fail "DisplayIcon is '$(value DisplayIcon)'"
[ "$(value InstallLocation)" = "$folder" ] || fail "InstallLocation is '$(value InstallLocation)'"
[ "$(value UninstallString)" = "\"$folder\\Uninstall.exe\" $switch" ] || fail "UninstallString is '$(value UninstallString)'"
quiet=$(value QuietUninstallString)
[ "$quiet" = "\"$folder\\Uninstall.exe\" $switch /S" ] || fail "QuietUninstallString is '$quiet'"
[ -n "$(value EstimatedSize)" ] || fail "no EstimatedSize"
for pair in "Comments=$KOLIBRA_DESCRIPTION" "URLInfoAbout=$KOLIBRA_HOMEPAGE" \
            "HelpLink=$KOLIBRA_HOMEPAGE" "InstallDate=$(date +%Y%m%d)"; do
  [ "$(value "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*} is '$(value "${pair%%=*}")', not '${pair#*=}'"
done
# A version resource's strings are UTF-16 pairs of name and value.
description() { strings -e l -n 3 "$1" | awk 'previous == "FileDescription" { print; exit } { previous = $0 }'; }
[ "$(description "$installed/Uninstall.exe")" = "Kolibra $version Uninstall" ] ||
  fail "Uninstall.exe describes itself as '$(description "$installed/Uninstall.exe")'"
[ "$(description "$setup")" = "Kolibra $version Setup" ] || fail "the installer describes itself as '$(description "$setup")'"

# As a user starts it: from the Start menu.
start_kolibra --shortcut start "$menu\\Kolibra.lnk"
compute_first_page
close_kolibra

# Windows' list of programs runs the quiet uninstall string as it stands; the uninstaller hands
# over to a copy of itself and returns at once, so the test waits for every program to end.
program=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$quiet")
read -ra arguments <<<"${quiet#\"$program\"}"
wine "$program" "${arguments[@]}" || fail "the uninstaller ended with status $?"
wineserver -w
[ ! -e "$installed" ] || fail "$folder is still there: $(cd "$installed" && find .)"
[ ! -e "$link" ] || fail "the Start-menu entry is still there"
! wine reg query "$key" >/dev/null 2>&1 || fail "the key $key is still there"
# The restart removes the uninstaller's copy in the temporary folder.
wineboot --restart >/dev/null 2>&1
after=$(snapshot)
[ "$after" = "$before" ] || fail "left behind after uninstall and restart: $(diff <(echo "$before") <(echo "$after") || true)"
echo "installed for $who in $folder, started from the Start menu, uninstalled without a trace"
