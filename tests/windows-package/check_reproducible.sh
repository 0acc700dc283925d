#!/usr/bin/env bash
# Packs again what the zip and the installer were packed from, but from a copy of the build's
# Kolibra.exe made now (another time, another path), with another umask, time zone and locale,
# into another folder, and expects the same bytes.
# usage: check_reproducible.sh PACKER QT_PREFIX BUILD_DIR ZIP SETUP
set -euo pipefail
packer=$1 qt=$2 build=$3 zip=$4 setup=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/other build"
cp "$build/Kolibra.exe" "$build/CMakeCache.txt" "$dir/other build/"
(umask 077 && TZ=Pacific/Auckland LC_ALL=C.UTF-8 "$packer" "$qt" "$dir/other build" "$dir/out") >/dev/null
for file in "$zip" "$setup"; do
  again=$dir/out/$(basename "$file")
  cmp -s "$file" "$again" || fail "$(basename "$file") differs when packed again: $(sha256sum "$file" "$again")"
done
echo "packed again: the same bytes, zip $(sha256sum <"$zip" | cut -c1-16)…, installer $(sha256sum <"$setup" | cut -c1-16)…"
