#!/usr/bin/env bash
# What the zip holds: exactly these files, in byte order, in one folder named like the archive,
# all with the newest changelog entry's time; the executables stripped; Kolibra.exe's version
# resource (what Explorer's Details tab shows) naming the program and the version the package
# was built with; qt.conf pointing Qt at the program's folder; the texts with Windows line ends;
# the Qt note naming the Debian source version the Qt prefix was built from.
# usage: check_contents.sh ZIP QT_PREFIX CHANGELOG
set -euo pipefail
zip=$1 qt=$2 changelog=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
name=$(basename "$zip" .zip)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

expected="$name/
$name/Kolibra.exe
$name/LICENSE.txt
$name/Qt6Core.dll
$name/Qt6Gui.dll
$name/Qt6Widgets.dll
$name/README.txt
$name/libgcc_s_seh-1.dll
$name/libstdc++-6.dll
$name/libwinpthread-1.dll
$name/licenses/
$name/licenses/GPL-3.txt
$name/licenses/LGPL-3.txt
$name/licenses/Qt.txt
$name/licenses/gcc-runtime-copyright.txt
$name/licenses/mingw-w64-copyright.txt
$name/licenses/qt6-base-copyright.txt
$name/platforms/
$name/platforms/qwindows.dll
$name/qt.conf
$name/translations/
$name/translations/qtbase_de.qm"
actual=$(unzip -Z1 "$zip")
[ "$actual" = "$expected" ] || fail "the zip's entries differ: $(diff <(echo "$expected") <(echo "$actual") || true)"

# zipinfo shows DOS times, which are local: in UTC, as the archive was written.
want=$(TZ=UTC date -d "@$("$(dirname "$0")/../../tools/release-time.sh" "$changelog")" +%Y%m%d.%H%M%S)
times=$(TZ=UTC zipinfo -T "$zip" | awk 'NF >= 8 && $1 ~ /^[-d]/ { print $7 }' | sort -u)
[ "$times" = "$want" ] || fail "entry times are $(echo $times), not the changelog's $want"

unzip -q "$zip" -d "$dir"
cd "$dir/$name"
for file in Kolibra.exe ./*.dll ./*/*.dll; do
  headers=$(x86_64-w64-mingw32-objdump -h "$file")
  ! grep -q '\.debug_' <<<"$headers" || fail "$file has debugging sections"
  x86_64-w64-mingw32-objdump -t "$file" | grep -q '^\[ *[0-9]' && fail "$file has a symbol table"
done

# The version resource's strings are UTF-16 pairs of name and value; its fixed part, after the
# signature 0xFEEF04BD, holds the file version as four 16-bit numbers (minor, major, then
# revision, build, as little-endian halves of two 32-bit words).
[ -n "${KOLIBRA_VERSION:-}" ] || fail "KOLIBRA_VERSION is not set"
resource=$(strings -e l -n 3 Kolibra.exe)
for pair in "ProductName=Kolibra" "FileDescription=Kolibra" "CompanyName=Kolibra developers" \
            "ProductVersion=$KOLIBRA_VERSION" "FileVersion=$KOLIBRA_VERSION" "OriginalFilename=Kolibra.exe"; do
  awk -v name="${pair%%=*}" -v value="${pair#*=}" 'previous == name && $0 == value { found = 1 } { previous = $0 }
    END { exit !found }' <<<"$resource" || fail "Kolibra.exe's version resource lacks ${pair%%=*} \"${pair#*=}\""
done
signature=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' Kolibra.exe | head -n 1 | cut -d: -f1)
[ -n "$signature" ] || fail "Kolibra.exe has no fixed version information"
read -r minor major revision build < <(od -An -tu2 -j $((signature + 8)) -N 8 Kolibra.exe)
IFS=. read -r want_major want_minor want_build want_revision <<<"$KOLIBRA_VERSION"
[ "$major.$minor.$build.$revision" = "$want_major.$want_minor.${want_build:-0}.${want_revision:-0}" ] ||
  fail "Kolibra.exe's file version is $major.$minor.$build.$revision, not $KOLIBRA_VERSION"

[ "$(cat qt.conf)" = $'[Paths]\r\nPrefix=.\r' ] || fail "qt.conf is: $(cat -A qt.conf)"
for text in README.txt LICENSE.txt licenses/*.txt; do
  ! grep -q $'[^\r]$' "$text" || fail "$text has lines without a carriage return"
done
grep -q 'Starten: Kolibra.exe' README.txt && grep -q 'To start it, double-click Kolibra.exe' README.txt ||
  fail "the read-me lacks its German or its English part"

debian=$(sed -n 's/^source: Debian qt6-base \([^ ]*\).*/\1/p' "$qt/share/kolibra/qt-build.txt")
grep -qF "apt-get source qt6-base=$debian" licenses/Qt.txt || fail "licenses/Qt.txt does not name qt6-base $debian"
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' licenses/LGPL-3.txt || fail "licenses/LGPL-3.txt is not the LGPL"
echo "$name.zip: $(wc -l <<<"$actual") entries in order, all at $want, stripped, version $major.$minor.$build.$revision, licences for qt6-base $debian"
