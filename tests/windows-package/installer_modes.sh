#!/usr/bin/env bash
# Switching the install mode, silent: for the current user (/CurrentUser), then for all users
# (/AllUsers), then back, then for all users and for the current user in one folder given with
# /D=. Each time one copy is left: the new mode's folder with all the zip's files, its entry and
# its shortcut, and none of the other mode's (its uninstaller has removed them; a copy in the new
# one's folder keeps its files). Kolibra starts from the last shortcut; its uninstall leaves
# nothing.
# usage: installer_modes.sh SETUP ZIP   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2")
. "$(dirname "$0")/wine_session.sh"

user_folder="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Kolibra"
all_folder='C:\Program Files\Kolibra'
user_menu="C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
all_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'

# One copy, in FOLDER for MODE (all or user), with its entry and shortcut, and nothing of the
# other mode's: no entry, no shortcut, no folder (unless it is FOLDER).
one_copy() {  # one_copy MODE FOLDER WHAT
  local mode=$1 folder=$2 what=$3 root other_root menu other_menu other_folder
  if [ "$mode" = all ]; then
    root=HKLM other_root=HKCU menu=$all_menu other_menu=$user_menu other_folder=$user_folder
  else
    root=HKCU other_root=HKLM menu=$user_menu other_menu=$all_menu other_folder=$all_folder
  fi
  holds_zip_files "$zip" "$folder"
  [ "$(entry_value "$(uninstall_key "$root")" InstallLocation)" = "$folder" ] ||
    fail "$what: the $root entry's InstallLocation is '$(entry_value "$(uninstall_key "$root")" InstallLocation)', not $folder"
  ! wine reg query "$(uninstall_key "$other_root")" >/dev/null 2>&1 || fail "$what: the $other_root entry is still there"
  [ -f "$(unix "$menu\\Kolibra.lnk")" ] || fail "$what: no shortcut in $menu"
  [ ! -e "$(unix "$other_menu\\Kolibra.lnk")" ] || fail "$what: a shortcut in $other_menu too"
  [ "$other_folder" = "$folder" ] || [ ! -e "$(unix "$other_folder")" ] ||
    fail "$what: $other_folder is still there: $(cd "$(unix "$other_folder")" && find . | head)"
  echo "$what: one copy, in $folder, one entry, one shortcut"
}
install() {  # install WHAT OPTION...
  local what=$1
  shift
  wine "$setup" /S "$@" || fail "$what: status $?"
  wineserver -w
}

mkdir -p "$drive_c/Flug"
before=$(snapshot)
install "for the current user" /CurrentUser
one_copy user "$user_folder" "for the current user"
install "then for all users" /AllUsers
one_copy all "$all_folder" "then for all users"
install "then for the current user again" /CurrentUser
one_copy user "$user_folder" "then for the current user again"
install "for all users in C:\\Flug\\Kolibra" /AllUsers '/D=C:\Flug\Kolibra'
one_copy all 'C:\Flug\Kolibra' "for all users in C:\\Flug\\Kolibra"
install "then for the current user in the same folder" /CurrentUser '/D=C:\Flug\Kolibra'
one_copy user 'C:\Flug\Kolibra' "then for the current user in the same folder"

start_kolibra --shortcut start "$user_menu\\Kolibra.lnk"
compute_first_page
close_kolibra
wine "$(unix 'C:\Flug\Kolibra')/Uninstall.exe" /CurrentUser /S || fail "the uninstaller ended with status $?"
wineserver -w
wineboot --restart >/dev/null 2>&1
after=$(snapshot)
[ "$after" = "$before" ] || fail "left behind after uninstall and restart: $(diff <(echo "$before") <(echo "$after") || true)"
