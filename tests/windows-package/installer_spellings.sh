#!/usr/bin/env bash
# An update whose /D= names the installed folder in another spelling, silent: with "." or ".."
# in it, by its short (8.3) name, or through a drive letter that points into it (as subst makes
# one). Windows sees one folder; the update must too, and must not let the old copy's uninstaller
# run over the files it has just put there. After each: status 0, the folder holds all of the
# zip's files and the uninstaller, the entry and the shortcut name the folder as installed, and
# Kolibra started from the shortcut computes; the entry's uninstaller then removes everything.
# usage: installer_spellings.sh SETUP ZIP   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2")
. "$(dirname "$0")/wine_session.sh"

program_files='C:\Program Files\Kolibra'
user_menu="C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
all_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
mkdir -p "$drive_c/Flug"
# A drive letter for C:\Flug, as `subst K: C:\Flug` gives one.
ln -s ../drive_c/Flug "$WINEPREFIX/dosdevices/k:"
# The short name Windows gives "Program Files".
short=$(probe short 'C:\Program Files')
[[ $short == 'C:\'*'~'* ]] || fail "no short name for C:\\Program Files: '$short'"

# MODE|FOLDER INSTALLED FIRST|THE SAME FOLDER AS /D= OF THE UPDATE
cases=(
  "all|$program_files|C:\\Program Files\\.\\Kolibra"
  "all|$program_files|C:\\Program Files\\..\\Program Files\\Kolibra"
  "user|C:\\Flug\\Kolibra|C:\\Flug\\.\\Kolibra"
  "all|$program_files|$short\\Kolibra"
  "user|C:\\Flug\\Kolibra|K:\\Kolibra"
)
before=$(snapshot)
for case in "${cases[@]}"; do
  IFS='|' read -r mode folder spelling <<<"$case"
  case $mode in
    all) options=(/S) root=HKLM menu=$all_menu switch=/AllUsers ;;
    user) options=(/S /CurrentUser) root=HKCU menu=$user_menu switch=/CurrentUser ;;
  esac
  key=$(uninstall_key "$root")
  what="update to /D=$spelling after an install in $folder"
  wine "$setup" "${options[@]}" "/D=$folder" || fail "the first installer into $folder ended with status $?"
  wineserver -w
  holds_zip_files "$zip" "$folder"
  rc=0
  wine "$setup" /S "/D=$spelling" || rc=$?
  wineserver -w
  [ "$rc" -eq 0 ] || fail "$what: status $rc"
  holds_zip_files "$zip" "$folder"
  [ "$(entry_value "$key" InstallLocation)" = "$folder" ] ||
    fail "$what: InstallLocation is '$(entry_value "$key" InstallLocation)', not $folder"
  quiet=$(entry_value "$key" QuietUninstallString)
  [ "$quiet" = "\"$folder\\Uninstall.exe\" $switch /S" ] || fail "$what: QuietUninstallString is '$quiet'"
  strings -e s "$(unix "$menu\\Kolibra.lnk")" | grep -qxF "$folder\\Kolibra.exe" ||
    fail "$what: the shortcut does not start $folder\\Kolibra.exe"
  start_kolibra --shortcut start "$menu\\Kolibra.lnk"
  compute_first_page
  close_kolibra
  wine "$(unix "$folder")/Uninstall.exe" "$switch" /S || fail "$what: the uninstaller ended with status $?"
  wineserver -w
  [ ! -e "$(unix "$folder")" ] || fail "$what: $folder is still there after the uninstall"
  echo "$what: status 0, all files there, started, uninstalled"
done
wineboot --restart >/dev/null 2>&1
after=$(snapshot)
[ "$after" = "$before" ] || fail "left behind after the uninstalls and a restart: $(diff <(echo "$before") <(echo "$after") || true)"
