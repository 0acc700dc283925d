#!/usr/bin/env bash
# `make test` leaves dpkg's architectures alone: its set-up steps (read from `make -n test`) are
# tools/install-deps.sh alone, never the cross set-up, which `make test-cross` runs; and those
# steps, run against stand-ins for dpkg and apt-get on a machine without any package, add no
# architecture and ask apt-get for no foreign package.
# usage: native_only_test.sh source-dir
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/stand_ins.sh"

steps() { make -n --no-print-directory -C "$source" "$1" JOBS=1 | grep -E '^tools/install-[a-z-]+\.sh' || true; }
native=$(steps test)
[ -n "$native" ] || fail "make -n test shows no set-up step"
if grep -q install-cross-deps <<<"$native"; then fail "make test runs the cross set-up: $native"; fi
grep -q '^tools/install-cross-deps\.sh' <<<"$(steps test-cross)" || fail "make test-cross does not run the cross set-up"

mkdir -p "$work/tools"
cp -r "$source/tools/install-deps.sh" "$source/tools/deps-common.sh" "$source/tools/debian-packages" "$work/tools/"
: >"$work/db"
while read -r script purposes; do
  [ "$script" = tools/install-deps.sh ] || fail "an unknown set-up step: $script"
  rm -f "$work/apt.log"
  # shellcheck disable=SC2086  # purposes are separate arguments
  run_set_up "$work/tools/install-deps.sh" $purposes
  [ "$status" -eq 0 ] || fail "install-deps.sh $purposes failed: $out"
  [ ! -e "$work/dpkg.log" ] || fail "install-deps.sh $purposes told dpkg: $(cat "$work/dpkg.log")"
  installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
  [ -n "$installed" ] || fail "install-deps.sh $purposes installed nothing on an empty machine"
  if tr ' ' '\n' <<<"$installed" | grep ':'; then fail "install-deps.sh $purposes asks for a foreign package"; fi
  echo "install-deps.sh $purposes: $(wc -w <<<"$installed") native packages, no architecture added"
done <<<"$native"
