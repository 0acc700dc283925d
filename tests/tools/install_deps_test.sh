#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for dpkg, dpkg-query, apt-get and sudo (stand_ins.sh):
# apt-get is not called when every package of the asked purposes is installed for the native
# architecture, also when a second architecture has some of them too; it is called, with a lock
# timeout, without removing anything and keeping changed configuration files, for exactly the
# missing ones otherwise; through sudo when not root, and not at all, with one line saying why,
# when there is no sudo.
# usage: install_deps_test.sh tools-dir
set -euo pipefail
tools=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/stand_ins.sh"

# The script under test with package lists of its own: comments, blank lines, a package in two lists.
mkdir -p "$work/tools/debian-packages"
cp "$tools/install-deps.sh" "$work/tools/"
printf '# build\ng++\n\nqt6-base-dev  # the toolkit\nfonts-liberation2\n' >"$work/tools/debian-packages/build.txt"
printf 'libgtest-dev\nxvfb\ng++\n' >"$work/tools/debian-packages/test.txt"

# Each apt-get install in apt.log: the options that keep the system's packages and answer
# conffile questions, and exactly the packages of $1.
check_apt_install() {
  local name=$1 expected=$2 installed
  grep -q -- '-o DPkg::Lock::Timeout=[1-9]' "$work/apt.log" || fail "$name: apt-get without a lock timeout: $(cat "$work/apt.log")"
  grep -q ' update$' "$work/apt.log" || fail "$name: no apt-get update before installing"
  installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
  [ "$installed" = "$expected" ] || fail "$name: apt-get installs '$installed', not '$expected'"
  grep ' install ' "$work/apt.log" | grep -q -- ' --no-remove ' || fail "$name: apt-get install may remove packages"
  grep ' install ' "$work/apt.log" | grep -q -- '-o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold ' ||
    fail "$name: apt-get install may ask about configuration files"
}

# case | purposes | installed instances, ";"-separated | packages apt-get must install ("-": no call)
cases=(
  "all installed|build test|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed;libgtest-dev amd64 installed;xvfb amd64 installed|-"
  "second architecture too|build test|g++ amd64 installed;g++ arm64 installed;qt6-base-dev amd64 installed;qt6-base-dev arm64 installed;fonts-liberation2 all installed;libgtest-dev arm64 installed;libgtest-dev amd64 installed;xvfb amd64 installed|-"
  "only the asked purposes|build|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed|-"
  "every list without purposes|||fonts-liberation2 g++ libgtest-dev qt6-base-dev xvfb"
  "one missing|build test|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed;xvfb amd64 installed|libgtest-dev"
  "only the second architecture|build|g++ amd64 installed;qt6-base-dev arm64 installed;fonts-liberation2 all installed|qt6-base-dev"
  "removed, configuration left|build|g++ amd64 config-files;qt6-base-dev amd64 installed;fonts-liberation2 all installed|g++"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name purposes db expected <<<"$row"
  tr ';' '\n' <<<"$db" >"$work/db"
  rm -f "$work/apt.log" "$work/sudo.log"
  # shellcheck disable=SC2086  # purposes are separate arguments
  run_set_up "$work/tools/install-deps.sh" $purposes
  [ "$status" -eq 0 ] || fail "$name: install-deps.sh failed: $out"
  if [ "$expected" = - ]; then
    [ ! -e "$work/apt.log" ] || fail "$name: apt-get was called: $(cat "$work/apt.log")"
    [ -z "$out" ] || fail "$name: printed something: $out"
  else
    [ -e "$work/apt.log" ] || fail "$name: apt-get was not called for $expected"
    check_apt_install "$name" "$expected"
  fi
  [ ! -e "$work/sudo.log" ] || fail "$name: root used sudo"
  echo "$name: ok"
done

run_set_up "$work/tools/install-deps.sh" nosuch
[ "$status" -eq 2 ] || fail "an unknown purpose gives status $status, not 2"

# Not root: apt-get through sudo; without sudo, nothing is run and one line names the packages.
printf 'g++ amd64 installed\n' >"$work/db"
echo 1000 >"$work/uid"
rm -f "$work/apt.log" "$work/sudo.log"
run_set_up "$work/tools/install-deps.sh" build
[ "$status" -eq 0 ] || fail "not root: install-deps.sh failed: $out"
[ "$(sort -u "$work/sudo.log")" = env ] || fail "not root: apt-get did not run through sudo: $(cat "$work/sudo.log" 2>/dev/null)"
[ "$(grep -c . "$work/sudo.log")" -eq 2 ] || fail "not root: expected sudo for update and install, got $(cat "$work/sudo.log")"
check_apt_install "not root" "fonts-liberation2 qt6-base-dev"
echo "not root: ok"

without_sudo
rm -f "$work/apt.log"
run_set_up "$work/tools/install-deps.sh" build
with_sudo
[ "$status" -eq 1 ] || fail "neither root nor sudo: status $status, not 1: $out"
[ ! -e "$work/apt.log" ] || fail "neither root nor sudo: apt-get was called"
[ "$(grep -c . <<<"$out")" -eq 1 ] || fail "neither root nor sudo: more than one line: $out"
grep -q 'fonts-liberation2 qt6-base-dev; .*needs root, and sudo is not installed' <<<"$out" ||
  fail "neither root nor sudo: the message does not name the packages and the cause: $out"
rm -f "$work/uid"
echo "neither root nor sudo: ok"
