#!/usr/bin/env bash
# `make test` and the Windows targets leave dpkg's architectures alone: their set-up steps (read
# from `make -n TARGET`), run against stand-ins for dpkg and apt-get on a machine without any
# package, add no architecture and ask apt-get for no foreign package; `make test-arm64`'s add
# arm64.
# usage: native_only_test.sh source-dir
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/stand_ins.sh"

steps() { make -n --no-print-directory -C "$source" "$1" JOBS=1 | grep -E '^tools/install-[a-z-]+\.sh' || true; }

mkdir -p "$work/tools"
cp -r "$source/tools/install-deps.sh" "$source/tools/debian-packages" "$work/tools/"
: >"$work/db"
# Each set-up step of make TARGET on an empty machine: its packages' count, or a failure where it
# tells dpkg anything or asks for a foreign package.
check_native() {  # check_native TARGET
  local script purposes installed steps
  steps=$(steps "$1")
  [ -n "$steps" ] || fail "make -n $1 shows no set-up step"
  while read -r script purposes; do
    [ "$script" = tools/install-deps.sh ] || fail "make $1: an unknown set-up step: $script"
    rm -f "$work/apt.log" "$work/dpkg.log"
    # shellcheck disable=SC2086  # purposes are separate arguments
    run_set_up "$work/tools/install-deps.sh" $purposes
    [ "$status" -eq 0 ] || fail "make $1: install-deps.sh $purposes failed: $out"
    [ ! -e "$work/dpkg.log" ] || fail "make $1: install-deps.sh $purposes told dpkg: $(cat "$work/dpkg.log")"
    installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
    [ -n "$installed" ] || fail "make $1: install-deps.sh $purposes installed nothing on an empty machine"
    if tr ' ' '\n' <<<"$installed" | grep ':'; then fail "make $1: install-deps.sh $purposes asks for a foreign package"; fi
    echo "make $1: install-deps.sh $purposes: $(wc -w <<<"$installed") native packages, no architecture added"
  done <<<"$steps"
}
for target in test package-windows test-windows test-windows-gui test-package-windows; do check_native "$target"; done

# make test-arm64 is the one that adds the architecture.
arm64=$(steps test-arm64)
rm -f "$work/dpkg.log"
while read -r script purposes; do
  # shellcheck disable=SC2086  # purposes are separate arguments
  run_set_up "$work/tools/install-deps.sh" $purposes
done <<<"$arm64"
[ "$(cat "$work/dpkg.log" 2>/dev/null)" = "add arm64" ] || fail "make test-arm64 does not add the arm64 architecture: $arm64"
echo "make test-arm64: adds arm64"
