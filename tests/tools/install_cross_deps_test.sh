#!/usr/bin/env bash
# tools/install-deps.sh with the cross builds' lists, against stand-ins for dpkg, dpkg-query,
# apt-get and sudo (stand_ins.sh): a name with an architecture counts only when installed for that
# architecture, a bare one only for the native architecture or "all"; nothing is called and
# nothing printed when all are there; otherwise a missing foreign architecture is added to dpkg
# once, before one apt run for exactly the missing packages, and removed again when that run
# fails; a list without such names (windows) adds no architecture, even on a fresh machine.
# usage: install_cross_deps_test.sh tools-dir
set -euo pipefail
tools=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/stand_ins.sh"

mkdir -p "$work/tools/debian-packages"
cp "$tools/install-deps.sh" "$work/tools/"
printf '# arm64\ng++-aarch64-linux-gnu\nqt6-base-dev:arm64  # the toolkit\nlibgtest-dev:arm64\n\n' \
  >"$work/tools/debian-packages/arm64.txt"
printf '# windows\ngoogletest\n' >"$work/tools/debian-packages/windows.txt"

all_there="g++-aarch64-linux-gnu amd64 installed;qt6-base-dev amd64 installed;qt6-base-dev arm64 installed"
all_there="$all_there;libgtest-dev arm64 installed;googletest all installed"
fresh="googletest all config-files"
everything="g++-aarch64-linux-gnu googletest libgtest-dev:arm64 qt6-base-dev:arm64"
# case | purposes | foreign architectures | installed instances, ";"-separated |
#   apt-get install fails (1) | what dpkg is told, ";"-separated ("-": nothing) |
#   packages apt-get must install ("-": no call) | exit status
cases=(
  "all installed|arm64 windows|arm64|$all_there|0|-|-|0"
  "only the native instance of a foreign one|arm64 windows|arm64|g++-aarch64-linux-gnu amd64 installed;qt6-base-dev amd64 installed;libgtest-dev arm64 installed;googletest all installed|0|-|qt6-base-dev:arm64|0"
  "a bare name only for the foreign architecture|arm64 windows|arm64|g++-aarch64-linux-gnu arm64 installed;qt6-base-dev arm64 installed;libgtest-dev arm64 installed;googletest all installed|0|-|g++-aarch64-linux-gnu|0"
  "fresh machine|arm64 windows||$fresh|0|add arm64|$everything|0"
  "fresh machine, the install fails|arm64 windows||$fresh|1|add arm64;remove arm64|$everything|100"
  "architecture there before, the install fails|arm64 windows|arm64|$fresh|1|-|$everything|100"
  "fresh machine, Windows only|windows||$fresh|0|-|googletest|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name purposes foreign db apt_fails told expected expected_status <<<"$row"
  tr ';' '\n' <<<"$db" >"$work/db"
  tr ' ' '\n' <<<"$foreign" | sed '/^$/d' >"$work/foreign"
  rm -f "$work/apt.log" "$work/dpkg.log" "$work/apt-fails"
  [ "$apt_fails" = 0 ] || touch "$work/apt-fails"
  # shellcheck disable=SC2086  # purposes are separate arguments
  run_set_up "$work/tools/install-deps.sh" $purposes
  [ "$status" -eq "$expected_status" ] || fail "$name: install-deps.sh gave status $status, not $expected_status: $out"
  if [ "$told" = - ]; then
    [ ! -e "$work/dpkg.log" ] || fail "$name: dpkg was told: $(cat "$work/dpkg.log")"
  else
    [ "$(cat "$work/dpkg.log" 2>/dev/null)" = "$(tr ';' '\n' <<<"$told")" ] ||
      fail "$name: dpkg was told '$(cat "$work/dpkg.log" 2>/dev/null)', not '$told'"
  fi
  if [ "$expected" = - ]; then
    [ ! -e "$work/apt.log" ] || fail "$name: apt-get was called: $(cat "$work/apt.log")"
    [ -z "$out" ] || fail "$name: printed something: $out"
  else
    [ -e "$work/apt.log" ] || fail "$name: apt-get was not called for $expected"
    grep -q -- '-o DPkg::Lock::Timeout=[1-9]' "$work/apt.log" || fail "$name: apt-get without a lock timeout"
    [ "$(sed -n 1p "$work/apt.log")" = "-o DPkg::Lock::Timeout=900 -q update" ] || fail "$name: no apt-get update first"
    [ "$(wc -l <"$work/apt.log")" -eq 2 ] || fail "$name: more than one apt-get install: $(cat "$work/apt.log")"
    installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
    [ "$installed" = "$expected" ] || fail "$name: apt-get installs '$installed', not '$expected'"
    grep -q -- ' --no-remove .*-o Dpkg::Options::=--force-confold install ' "$work/apt.log" ||
      fail "$name: apt-get install may remove packages or ask about configuration files"
  fi
  if [[ $told == *remove* ]]; then
    grep -q 'architecture is removed again' <<<"$out" || fail "$name: no word of the architecture's removal: $out"
  fi
  echo "$name: ok"
done

# Neither root nor sudo: dpkg keeps its architectures, apt-get is not called.
tr ';' '\n' <<<"$fresh" >"$work/db"
: >"$work/foreign"
rm -f "$work/apt.log" "$work/dpkg.log" "$work/apt-fails"
echo 1000 >"$work/uid"
without_sudo
run_set_up "$work/tools/install-deps.sh" arm64 windows
with_sudo
rm -f "$work/uid"
[ "$status" -eq 1 ] || fail "neither root nor sudo: status $status, not 1: $out"
[ ! -e "$work/dpkg.log" ] && [ ! -e "$work/apt.log" ] || fail "neither root nor sudo: dpkg or apt-get was called"
[ "$(grep -c . <<<"$out")" -eq 1 ] || fail "neither root nor sudo: more than one line: $out"
echo "neither root nor sudo: ok"
