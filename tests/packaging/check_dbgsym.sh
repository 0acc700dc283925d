#!/usr/bin/env bash
# The packaged executable is stripped, without the compilers' .comment notes, and kolibra-dbgsym
# of the same version holds its debug symbols where debuggers look them up by build ID: with line
# tables, and naming the program's own functions.
# usage: check_dbgsym.sh deb-dir
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
debs=("$dir"/kolibra_*.deb) ddebs=("$dir"/kolibra-dbgsym_*.ddeb)
[ -f "${ddebs[0]}" ] || fail "no kolibra-dbgsym_*.ddeb in $dir"
[ "$(dpkg-deb -f "${ddebs[0]}" Depends)" = "kolibra (= $(dpkg-deb -f "${debs[0]}" Version))" ] ||
  fail "kolibra-dbgsym does not depend on this very kolibra: $(dpkg-deb -f "${ddebs[0]}" Depends)"
dpkg-deb -x "${debs[0]}" "$root"
dpkg-deb -x "${ddebs[0]}" "$root"
exe=$root/usr/bin/Kolibra

sections=$(readelf -SW "$exe")
for section in .comment .symtab .debug_info; do
  if grep -qF " $section " <<<"$sections"; then fail "the executable still has $section"; fi
done
id=$(readelf -n "$exe" | sed -n 's/^ *Build ID: *//p')
[ -n "$id" ] || fail "the executable has no build ID"
debug=$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[ -f "$debug" ] || fail "kolibra-dbgsym has no $debug"
debug_sections=$(readelf -SW "$debug" 2>/dev/null)
for section in .debug_info .debug_line .symtab; do
  grep -qF " $section " <<<"$debug_sections" || fail "the debug file lacks $section"
done
# the window's constructor, demangled
grep -qF 'TForm1::TForm1(QWidget*)' <<<"$(nm -C "$debug")" || fail "the debug file does not name TForm1's constructor"
echo "build ID $id: stripped executable, symbols in kolibra-dbgsym"
