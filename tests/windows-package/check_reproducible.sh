#!/usr/bin/env bash
# Packs again what the zip and the installer were packed from, but from a copy of the build's
# Kolibra.exe made now (another file time, another path, another link time in its header), with
# another umask, time zone and locale, into another folder, and expects the same bytes.
# usage: check_reproducible.sh PACKER QT_PREFIX BUILD_DIR ZIP SETUP
set -euo pipefail
packer=$1 qt=$2 build=$3 zip=$4 setup=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/other build"
cp "$build/Kolibra.exe" "$build/CMakeCache.txt" "$dir/other build/"
# Another link: the linker writes its time into the PE header (4 bytes, 8 bytes after the
# header's offset, which the DOS header holds at 0x3c).
exe="$dir/other build/Kolibra.exe"
pe=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
printf '\x01\x02\x03\x04' | dd of="$exe" bs=1 seek=$((pe + 8)) conv=notrunc status=none
cmp -s "$exe" "$build/Kolibra.exe" && fail "the copy's link time did not change"
(umask 077 && TZ=Pacific/Auckland LC_ALL=C.UTF-8 "$packer" "$qt" "$dir/other build" "$dir/out") >/dev/null
for file in "$zip" "$setup"; do
  again=$dir/out/$(basename "$file")
  cmp -s "$file" "$again" || fail "$(basename "$file") differs when packed again: $(sha256sum "$file" "$again")"
done
echo "packed again: the same bytes, zip $(sha256sum <"$zip" | cut -c1-16)…, installer $(sha256sum <"$setup" | cut -c1-16)…"
