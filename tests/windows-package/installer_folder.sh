#!/usr/bin/env bash
# Where the installer puts Kolibra, for all users or for the current user (/CurrentUser), silent:
# into the folder given with /D=, quoted as PowerShell passes it, with a blank and umlauts; a
# second installer without /D= or a mode, as an update runs, goes into that folder, in that mode,
# and leaves one copy; a third one with another /D=, unquoted as cmd passes it, moves the copy
# there. The uninstall entry follows each time, and its silent uninstall leaves nothing.
# usage: installer_folder.sh SETUP ZIP all|user   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2") mode=$3
. "$(dirname "$0")/wine_session.sh"

case $mode in
  all) options=(/S) root=HKLM default='C:\Program Files\Kolibra' switch=/AllUsers ;;
  user) options=(/S /CurrentUser) root=HKCU default="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Kolibra"
        switch=/CurrentUser ;;
  *) fail "mode is all or user, not $mode" ;;
esac
key=$(uninstall_key "$root")
first='C:\Modellbau Jörg'
second='C:\Flugmodelle'

# Installed in FOLDER alone, with the entry pointing there in the mode's switch.
installed_in() {  # installed_in FOLDER WHAT
  holds_zip_files "$zip" "$1"
  [ ! -e "$(unix "$default")" ] || fail "$2: a copy in $default too"
  [ "$(entry_value "$key" InstallLocation)" = "$1" ] || fail "$2: InstallLocation is '$(entry_value "$key" InstallLocation)', not $1"
  [ "$(entry_value "$key" UninstallString)" = "\"$1\\Uninstall.exe\" $switch" ] ||
    fail "$2: UninstallString is '$(entry_value "$key" UninstallString)'"
}

before=$(snapshot)
wine "$setup" "${options[@]}" "/D=$first" || fail "the installer with /D= ended with status $?"
wineserver -w
installed_in "$first" "installed with /D="

wine "$setup" /S || fail "the update ended with status $?"
wineserver -w
installed_in "$first" "updated"

cp "$setup" "$drive_c/setup.exe"
wine cmd /c "C:\\setup.exe /S /D=$second" || fail "the installer with another /D= ended with status $?"
wineserver -w
rm "$drive_c/setup.exe"
installed_in "$second" "moved with /D="
[ ! -e "$(unix "$first")" ] || fail "the copy in $first is still there: $(cd "$(unix "$first")" && find .)"

quiet=$(entry_value "$key" QuietUninstallString)
program=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$quiet")
read -ra arguments <<<"${quiet#\"$program\"}"
wine "$program" "${arguments[@]}" || fail "the uninstaller ended with status $?"
wineserver -w
wineboot --restart >/dev/null 2>&1
after=$(snapshot)
[ "$after" = "$before" ] || fail "left behind after uninstall and restart: $(diff <(echo "$before") <(echo "$after") || true)"
echo "for $mode: /D=$first honoured, updated there, moved to $second by /D=, one copy each time, uninstalled without a trace"
