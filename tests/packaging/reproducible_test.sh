#!/usr/bin/env bash
# Builds the Debian packages twice from copies of the sources that differ as two contributors'
# clones do, and compares the two .debs and .ddebs byte for byte: another path, umask 002 against
# 022 (with group-writable sources), another time zone and locale, fresh file times, and
# SOURCE_DATE_EPOCH unset in one and set to the changelog's time in the other. Nothing is shared
# between the two builds. On a difference it shows what differs, with diffoscope where installed.
# usage: reproducible_test.sh source-dir work-dir   (JOBS in the environment: parallel jobs)
set -euo pipefail
source=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
a=$work/a b=$work/b/a/longer/path
mkdir -p "$a" "$b"

# the sources as they are, local changes included, without build trees and git's own data
copy() {
  tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$1" -xmf -
}
(umask 022 && copy "$a")
(umask 002 && copy "$b" && chmod -R g+w "$b")

epoch=$("$source/tools/release-time.sh")
build() {  # directory, then the environment for the build
  local dir=$1
  shift
  env "$@" "$dir/tools/build-package.sh" >"$dir/package.log" 2>&1 || { cat "$dir/package.log" >&2; fail "the build in $dir failed"; }
}
(umask 022 && build "$a" -u SOURCE_DATE_EPOCH TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8)
(umask 002 && build "$b" SOURCE_DATE_EPOCH="$epoch" TZ=Pacific/Chatham LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)

status=0
for file in kolibra_ kolibra-dbgsym_; do
  one=("$a"/build-package/"$file"*deb) two=("$b"/build-package/"$file"*deb)
  [ -f "${one[0]}" ] && [ -f "${two[0]}" ] || fail "no ${file}*deb from one of the builds"
  [ "$(basename "${one[0]}")" = "$(basename "${two[0]}")" ] || fail "the packages' names differ: ${one[0]} ${two[0]}"
  sha256sum "${one[0]}" "${two[0]}"
  cmp -s "${one[0]}" "${two[0]}" && continue
  status=1
  echo "FAIL: $(basename "${one[0]}") differs between the two builds" >&2
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "${one[0]}" "${two[0]}" >&2 || true
  else
    # without diffoscope: the file lists and each member's checksums side by side
    for deb in "${one[0]}" "${two[0]}"; do
      mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
    done
    diff <(dpkg-deb -c "${one[0]}") <(dpkg-deb -c "${two[0]}") >&2 || true
    diff <(cd "${one[0]}.x" && find . -type f -exec md5sum {} + | sort -k2) \
         <(cd "${two[0]}.x" && find . -type f -exec md5sum {} + | sort -k2) >&2 || true
  fi
done
[ "$status" -eq 0 ] || exit 1
rm -rf "$work"
echo "the two builds gave the same bytes"
