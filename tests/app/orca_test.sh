#!/usr/bin/env bash
# Kolibra with the real screen reader, in two sessions of their own (each with a private HOME,
# runtime directory and session bus with the AT-SPI registry): first Kolibra as a user starts it
# with Orca running, then Orca started 3 seconds after Kolibra, as after a screen reader's restart
# or one switched on while the programs are open (the accessibility bus says "disabled" until Orca
# turns it on). In each, orca_client.py drives Kolibra by keyboard and judges what reaches the
# synthesizer: speech-dispatcher's record of what Orca sent and cancelled. Needs an X server in
# DISPLAY (tools/with-xvfb.sh). Exits 77 with one line where Orca cannot start.
# Orca speaks through speech-dispatcher and espeak-ng (ALSA's null device as the sound card), with a
# private de_DE.UTF-8 locale where the system has none generated; Kolibra starts once Orca has
# spoken and listens to events (Orca 48 speaks before it listens). Orca refuses to start beside
# another Orca of the same user and `orca --replace` ends every one: the test holds CTest's
# resource lock `orca`, and no other test may start Orca. Orca 43 (Debian 12, Qt 6.4) hears a
# result as a notification object, Orca 48 (Qt 6.8) as Qt's announcement event; orca_client.py's
# patterns take both versions' wording.
# usage: orca_test.sh path/to/Kolibra path/to/orca_client.py
set -euo pipefail
exe=$1 client=$2
if [ -z "${KOLIBRA_ORCA_SESSION:-}" ]; then
  command -v orca >/dev/null || { echo "SKIP: Orca is not installed"; exit 77; }
  # Everything Orca, speech-dispatcher, dconf and the AT-SPI bus keep goes into the session's
  # directory; Orca refuses to start while another Orca of the same user runs, so CTest runs no
  # other test that starts one alongside (RESOURCE_LOCK).
  session= status=0
  trap 'rm -rf "$session"' EXIT
  for order in orca-first kolibra-first; do
    session=$(mktemp -d)
    mkdir -p "$session/home" "$session/run"
    chmod 700 "$session/run"
    echo "=== $order"
    rc=0
    env KOLIBRA_ORCA_SESSION="$session" KOLIBRA_ORCA_ORDER="$order" HOME="$session/home" \
      XDG_RUNTIME_DIR="$session/run" XDG_CONFIG_HOME="$session/home/.config" \
      XDG_DATA_HOME="$session/home/.local/share" XDG_CACHE_HOME="$session/home/.cache" \
      dbus-run-session -- "$0" "$@" || rc=$?
    rm -rf "$session"
    [ "$rc" -ne 77 ] || exit 77
    [ "$rc" -eq 0 ] || status=$rc
  done
  exit "$status"
fi

session=$KOLIBRA_ORCA_SESSION
order=$KOLIBRA_ORCA_ORDER
log=$session/orca.log
speech=$session/speech.log
orca_pid= kolibra_pid=
cleanup() {
  for pid in $kolibra_pid $orca_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  # Orca's speech server, started for this session only; it ends its voice modules.
  for file in "$XDG_RUNTIME_DIR"/speech-dispatcher/pid/*; do
    [ -f "$file" ] && kill "$(cat "$file")" 2>/dev/null || true
  done
}
trap cleanup EXIT
# A German desktop: Orca's own words, the role names, Kolibra's decimal comma and the voice's
# language. The role names come through the C library's locale: where the system has not generated
# it, the session gets a copy of its own.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  mkdir -p "$session/locale"
  localedef -i de_DE -f UTF-8 "$session/locale/de_DE.UTF-8" 2>/dev/null && export LOCPATH=$session/locale
fi
unset LANGUAGE
german=(env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
# Speech through speech-dispatcher and espeak-ng as on a desktop, played on ALSA's null device: a
# machine without sound would otherwise keep every utterance waiting for its end. Its protocol log
# records every text Orca sends and every cancel, which on a desktop cuts what the voice says:
# Orca's own log shows an utterance before Orca may cancel it.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
{
  grep -v '^[[:space:]]*\(CustomLogFile\|AudioOutputMethod\)' /etc/speech-dispatcher/speechd.conf
  echo 'AudioOutputMethod "alsa"'
  echo "CustomLogFile \"protocol\" \"$speech\""
} >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
# Orca refuses to start while another Orca of the same user runs (another tree's run of this
# test, or this test's first session ending): that one is waited for, for up to two minutes.
if command -v pgrep >/dev/null; then
  for _ in $(seq 1200); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.1; done
fi
if [ "$order" = kolibra-first ]; then
  # A desktop session has its accessibility bus from the start, before any program.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  "${german[@]}" "$exe" >"$session/kolibra.log" 2>&1 &
  kolibra_pid=$!
  sleep 3
fi
# Orca block-buffers its debug file; through a terminal (script's pty) each line arrives at once.
"${german[@]}" script -qfec "orca --debug --debug-file /dev/stdout --user-prefs $session/orca" "$log" >/dev/null 2>&1 &
orca_pid=$!
# Kolibra starts once Orca has spoken and listens to events: Orca 48 speaks its welcome before it
# registers its listeners, and a window that comes up in between is found but its title not told.
ready=
for _ in $(seq 300); do
  if grep -aq "SPEECH OUTPUT" "$log" 2>/dev/null && grep -aq "EVENT MANAGER: Activated" "$log" 2>/dev/null; then
    ready=1
    break
  fi
  kill -0 "$orca_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "SKIP: Orca did not start: $(grep -a -v '^[[:space:]]*$' "$log" 2>/dev/null | tail -n 1 | tr -d '\r' || true)"
  exit 77
fi
# What Orca says from here on is Kolibra's (with Kolibra first, what Orca found on its start
# too): the client, whose start (pyatspi) takes a while on a busy machine, judges the start from
# this point in the speech log, not from its own start.
said=0
[ "$order" = kolibra-first ] || said=$(stat -c %s "$speech" 2>/dev/null || echo 0)
if [ "$order" = orca-first ]; then
  "${german[@]}" "$exe" >"$session/kolibra.log" 2>&1 &
  kolibra_pid=$!
fi
rc=0
/usr/bin/python3 "$client" "$order" "$speech" "$said" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "--- Kolibra's output:"; cat "$session/kolibra.log"
  echo "--- Orca's speech:"; grep -a "SPEECH OUTPUT\|Interrupting presentation\|Changing locus of focus" "$log" || true
fi
# KOLIBRA_ORCA_KEEP=DIR keeps both logs of each session there.
if [ -n "${KOLIBRA_ORCA_KEEP:-}" ]; then
  cp "$log" "$KOLIBRA_ORCA_KEEP/$order-orca.log" && cp "$speech" "$KOLIBRA_ORCA_KEEP/$order-speech.log" || true
fi
exit "$rc"
