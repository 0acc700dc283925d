# Sourced by the package tests: a wine prefix of the test's own, made fresh, as on a Windows PC
# that never saw Kolibra, and the way a user drives the window. Needs an X server in DISPLAY
# (tools/with-xvfb.sh) and sets up the directory $scratch, removed when the test ends.
scratch=$(mktemp -d)
kolibra_pid=
end_session() {
  if [ -n "$kolibra_pid" ]; then kill "$kolibra_pid" 2>/dev/null || true; wait "$kolibra_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap end_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The window's caption begins with the version the package was built with (from the test project).
[ -n "${KOLIBRA_VERSION:-}" ] || fail "KOLIBRA_VERSION is not set"
caption="^Kolibra , V${KOLIBRA_VERSION//./\\.} "

# HOME too, since wine links the user's folders into it; no desktop entries for the host's menu
# (winemenubuilder), no prompts for wine's .NET and HTML engines.
export WINEPREFIX=$scratch/prefix HOME=$scratch/home WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME"
wineboot --init >/dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c

# The prefix's files, the registry's lines naming Kolibra and its uninstall lists, to compare
# after an uninstall.
# The registry files are written when the server ends; so is any file an ended program left.
snapshot() {
  wineserver -w
  (cd "$drive_c" && find . | LC_ALL=C sort)
  cat "$WINEPREFIX"/*.reg | grep -i kolibra || true
  # The lists of uninstall entries themselves, by name (a key's line also holds its time).
  cat "$WINEPREFIX"/*.reg | grep -o '^\[[^]]*\\\\Uninstall\]' || true
}

# Starts Kolibra with `wine ARG...`, waits for its window and leaves the window's X id in
# $window. With --shortcut first, ARG... opens a shortcut (`start PATH.lnk`), and wine's start
# returns at once, without the program's status.
start_kolibra() {
  detached=0
  [ "$1" = --shortcut ] && { detached=1; shift; }
  wine "$@" >"$scratch/kolibra.log" 2>&1 &
  kolibra_pid=$!
  window=
  for _ in $(seq 1 600); do
    # Only a mapped window can take the focus: wine names it before it maps it.
    window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    if [ $detached -eq 0 ] && ! kill -0 "$kolibra_pid" 2>/dev/null; then
      cat "$scratch/kolibra.log" >&2; fail "Kolibra ended before its window showed"
    fi
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$scratch/kolibra.log" >&2; fail "no window titled 'Kolibra , V$KOLIBRA_VERSION ...' within 60 s"; }
  # No window manager: the focus is given, as a click into the window would.
  local tries
  for tries in $(seq 1 50); do
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window $window did not take the focus"
}

# What the focused field holds, through the clipboard, as a user would copy it.
copy_field() {
  printf 'nothing copied' | xclip -selection clipboard
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

# The first page as the window opens on it: "11,7" into the thickness, Enter, then the result
# (two fields on in the focus order) copied.
compute_first_page() {
  xdotool key ctrl+a
  xdotool type --delay 20 '11,7'
  xdotool key Return Tab Tab
  local result
  result=$(copy_field)
  [ "$result" = 117000 ] || fail "the first page shows '$result' for 11,7, not 117000"
}

# Closes the window (Alt+F4, the system menu's Close); the program must end, with status 0 where
# wine reports it.
close_kolibra() {
  xdotool key alt+F4
  local rc=0
  wait "$kolibra_pid" || rc=$?
  kolibra_pid=
  [ "$rc" -eq 0 ] || { cat "$scratch/kolibra.log" >&2; fail "Kolibra ended with status $rc after Alt+F4"; }
  for _ in $(seq 1 100); do
    xdotool search --name "$caption" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window is still there 10 s after Alt+F4"
}

# win_probe.c, built for this session: `probe short PATH`, `probe texts TITLE`.
probe() {
  if [ ! -f "$scratch/win_probe.exe" ]; then
    x86_64-w64-mingw32-gcc -municode -O2 -o "$scratch/win_probe.exe" "$(dirname "${BASH_SOURCE[0]}")/win_probe.c" ||
      fail "win_probe.c does not build"
  fi
  wine "$scratch/win_probe.exe" "$@" 2>/dev/null | tr -d '\r'
}

# The Unix path of a Windows path in the prefix.
unix() { winepath -u "$1" 2>/dev/null; }
# The uninstall entry of the mode: HKLM for all users, HKCU for the current user.
uninstall_key() { echo "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kolibra"; }
# A string value of the entry under the key, empty where there is none. reg query prints in the
# console's code page, which has no umlauts here; regedit exports UTF-16.
entry_value() {  # entry_value KEY NAME
  local long=${1/#HKLM/HKEY_LOCAL_MACHINE}
  long=${long/#HKCU/HKEY_CURRENT_USER}
  rm -f "$scratch/entry.reg"
  # A busy machine has once seen an export of an existing key write nothing: a second try.
  local try
  for try in 1 2 3; do
    wine regedit /E "$(winepath -w "$scratch/entry.reg" 2>/dev/null)" "$long" >/dev/null 2>&1 || true
    [ -s "$scratch/entry.reg" ] && break
    wine reg query "$1" >/dev/null 2>&1 || break
  done
  [ -f "$scratch/entry.reg" ] || return 0
  iconv -f UTF-16 -t UTF-8 "$scratch/entry.reg" | tr -d '\r' |
    NAME=$2 awk 'index($0, "\"" ENVIRON["NAME"] "\"=\"") == 1 { v = substr($0, length(ENVIRON["NAME"]) + 5); sub(/"$/, "", v); gsub(/\\\\/, "\\", v); gsub(/\\"/, "\"", v); print v }'
}
# Fails unless FOLDER (a Windows path) holds exactly the zip's files and the uninstaller.
holds_zip_files() {  # holds_zip_files ZIP FOLDER
  local installed expected actual
  installed=$(unix "$2")
  [ -d "$installed" ] || fail "nothing installed in $2"
  expected=$( (unzip -Z1 "$1" | sed -n 's|^[^/]*/\(..*[^/]\)$|\1|p'; echo Uninstall.exe) | LC_ALL=C sort)
  actual=$(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$actual" = "$expected" ] || fail "the files in $2 differ from the zip's: $(diff <(echo "$expected") <(echo "$actual") || true)"
}
