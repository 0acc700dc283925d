#!/usr/bin/env bash
# Installer and uninstaller while Kolibra runs from the installation folder, silent: the installer
# (an update) ends with status 2, the uninstaller run in place (as its hand-over copy runs) too,
# and the uninstall entry's own silent uninstall, which hands over and returns at once, leaves
# things as they are as well: files, their times, the entry. Once Kolibra is closed, the update
# succeeds and the uninstall leaves nothing.
# usage: installer_running.sh SETUP ZIP   (on an X server: tools/with-xvfb.sh)
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2")
. "$(dirname "$0")/wine_session.sh"

# No blank in the folder: NSIS takes the uninstaller's _?= only unquoted.
folder='C:\Modellbau-Jörg'
installed=$(unix "$folder")
key=$(uninstall_key HKLM)
before=$(snapshot)
wine "$setup" /S "/D=$folder" || fail "the installer ended with status $?"
wineserver -w
holds_zip_files "$zip" "$folder"
# What must not change: the files with their contents and times, and the entry.
state() {
  (cd "$installed" && find . -type f -printf '%p %s %T@\n' -exec md5sum {} + | LC_ALL=C sort)
  entry_value "$key" UninstallString
}
# The uninstaller's hand-over copy, in the temporary folder, has ended.
wait_for_handover() {
  for _ in $(seq 1 300); do
    pgrep -f '\\~nsu[^\\]*\.tmp\\' >/dev/null || return 0
    sleep 0.1
  done
  fail "the uninstaller's copy still runs after 30 s"
}
installed_state=$(state)
unchanged() {  # unchanged WHAT
  [ "$(state)" = "$installed_state" ] || fail "$1 changed the installation: $(diff <(echo "$installed_state") <(state) || true)"
}

start_kolibra "$folder\\Kolibra.exe"
rc=0
wine "$setup" /S || rc=$?
[ "$rc" -eq 2 ] || fail "the update while Kolibra runs ended with status $rc, not 2"
unchanged "the update while Kolibra runs"
rc=0
wine "$installed/Uninstall.exe" /AllUsers /S "_?=$folder" || rc=$?
[ "$rc" -eq 2 ] || fail "the uninstaller while Kolibra runs ended with status $rc, not 2"
unchanged "the uninstaller while Kolibra runs"
wine "$installed/Uninstall.exe" /AllUsers /S || fail "the uninstaller's hand-over ended with status $?"
wait_for_handover
unchanged "the entry's uninstall while Kolibra runs"
# Still the running program, computing.
xdotool windowfocus --sync "$window"
compute_first_page
close_kolibra

wine "$setup" /S || fail "the update after Kolibra closed ended with status $?"
wineserver -w
holds_zip_files "$zip" "$folder"
wine "$installed/Uninstall.exe" /AllUsers /S || fail "the uninstaller after Kolibra closed ended with status $?"
wineserver -w
wineboot --restart >/dev/null 2>&1
after=$(snapshot)
[ "$after" = "$before" ] || fail "left behind after uninstall and restart: $(diff <(echo "$before") <(echo "$after") || true)"
echo "while Kolibra ran: update and uninstall refused with status 2, nothing changed; once closed: updated, uninstalled without a trace"
