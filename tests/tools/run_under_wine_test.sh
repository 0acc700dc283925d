#!/usr/bin/env bash
# tools/run-under-wine.sh against stand-ins for wine, wineboot and wineserver: a run that fails
# without printing anything (as a wine that loses its server does, with 1 and no word) is tried
# again, up to three times, and prints only what the run that worked printed; a run that printed
# anything is never repeated, its status passed on; and a wine that cannot start its services
# says so.
# usage: run_under_wine_test.sh tools-dir
set -euo pipefail
tools=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin"
# wine: every call logged; `cmd /c exit` (the services' start) fails when cmd-fails exists; any
# other call fails silently while the count in fails-left is above 0, then prints a test's
# failure and fails when loud-fails exists, else prints a listing.
cat >"$work/bin/wine" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_DIR/wine.log"
if [ "$1" = cmd ]; then [ ! -e "$STUB_DIR/cmd-fails" ]; exit; fi
left=$(cat "$STUB_DIR/fails-left" 2>/dev/null || echo 0)
if [ "$left" -gt 0 ]; then echo $((left - 1)) >"$STUB_DIR/fails-left"; exit 1; fi
if [ -e "$STUB_DIR/loud-fails" ]; then echo '[  FAILED  ] Suite.Case'; exit 1; fi
printf 'Suite.\n  Case\n'
STUB
# wineserver --persistent: starts a server (0) when server-starts exists, else declines (2), as
# with one running; --wait and --kill return at once.
cat >"$work/bin/wineserver" <<'STUB'
#!/usr/bin/env bash
case $1 in --persistent*) [ -e "$STUB_DIR/server-starts" ] || exit 2 ;; esac
exit 0
STUB
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineboot"
chmod +x "$work/bin/"*

# run CASE-SETUP... -- ARGS...: the wrapper in a fresh prefix; sets out, err, status, calls.
run() {
  rm -f "$work/wine.log" "$work/fails-left" "$work/loud-fails" "$work/cmd-fails" "$work/server-starts" "$work/prefix"*
  while [ "$1" != -- ]; do eval "$1"; shift; done
  shift
  status=0
  STUB_DIR=$work WINEPREFIX=$work/prefix PATH="$work/bin:$PATH" \
    "$tools/run-under-wine.sh" "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
  calls=$(grep -vcs '^cmd ' "$work/wine.log" || true)
}
listing=$'Suite.\n  Case'

# name | set-up | arguments | status | wine's runs of the program | stdout | on stderr
cases=(
  "listing at once|:|t.exe --gtest_list_tests|0|1|LISTING|"
  "listing after two silent failures|echo 2 >\$work/fails-left|t.exe --gtest_list_tests|0|3|LISTING|attempt 2 of 3"
  "a test after one silent failure|echo 1 >\$work/fails-left|t.exe --gtest_filter=Suite.Case|0|2|LISTING|attempt 1 of 3"
  "a run that always fails silently|echo 9 >\$work/fails-left|t.exe --gtest_list_tests|1|3||attempt 3 of 3"
  "a test that fails with its report, not repeated|touch \$work/loud-fails|t.exe --gtest_filter=Suite.Case|1|1|[  FAILED  ] Suite.Case|"
  "services that cannot start|touch \$work/server-starts \$work/cmd-fails|t.exe --gtest_list_tests|1|0||could not start its services"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name setup args want_status want_calls want_out want_err <<<"$row"
  [ "$want_out" != LISTING ] || want_out=$listing
  # shellcheck disable=SC2086  # the arguments are separate words
  run "$setup" -- $args
  [ "$status" -eq "$want_status" ] || fail "$name: status $status, not $want_status (stderr: $err)"
  [ "$calls" -eq "$want_calls" ] || fail "$name: wine ran the program $calls times, not $want_calls"
  [ "$out" = "$want_out" ] || fail "$name: printed [$out], not [$want_out]"
  [ -z "$want_err" ] || grep -qF "$want_err" <<<"$err" || fail "$name: stderr lacks '$want_err': $err"
done
echo "all cases passed"
