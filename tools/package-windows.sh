#!/usr/bin/env bash
# Packs the Windows build of Kolibra for a Windows user: a zip to unpack anywhere and an installer
# (NSIS), both with the same files: Kolibra.exe, the Qt and MinGW runtime DLLs it loads, Qt's
# windows platform plugin, qt.conf, Qt's German texts, the licences and a read-me.
#
#   tools/package-windows.sh QT_PREFIX BUILD_DIR [OUT_DIR]
#
# QT_PREFIX is the Qt for Windows the build was configured against (tools/build-qt-windows.sh),
# BUILD_DIR the Windows GUI build tree holding Kolibra.exe; OUT_DIR (default BUILD_DIR) receives
# Kolibra-<version>-windows-x64.zip and Kolibra-<version>-windows-x64-setup.exe.
#
# Two runs on the same inputs give the same bytes: every file is stripped and gets the time of
# the newest changelog entry (or SOURCE_DATE_EPOCH), fixed permissions, and the archive lists the
# files in byte order, so neither the clock, the umask, the time zone nor the locale gets in.
set -euo pipefail
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: $0 QT_PREFIX BUILD_DIR [OUT_DIR]" >&2; exit 2; }
qt=$(realpath "$1")
build=$(realpath "$2")
out=$(realpath -m "${3:-$2}")
source_dir=$(realpath "$(dirname "$0")/..")
die() { echo "package-windows: $*" >&2; exit 1; }

[ -e "$qt/.complete" ] || die "$qt is no complete Qt for Windows (tools/build-qt-windows.sh builds it)"
[ -f "$build/Kolibra.exe" ] || die "no Kolibra.exe in $build: build the Windows GUI tree first"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"
# The vendor, the description and the home page, as the build has them (Kolibra.exe's version
# resource and the Debian package name the same).
cached() {  # cached NAME TYPE: the value of a variable in the build's cache
  local value
  value=$(sed -n "s/^$1:$2=//p" "$build/CMakeCache.txt")
  [ -n "$value" ] || die "no $1 in $build/CMakeCache.txt"
  printf '%s' "$value"
}
vendor=$(cached KOLIBRA_VENDOR INTERNAL)
description=$(cached CMAKE_PROJECT_DESCRIPTION STATIC)
homepage=$(cached KOLIBRA_HOMEPAGE_URL INTERNAL)

# The Debian version of the Qt source, for the licence note; the copyright files of that source
# and of the compiler that built it come with the prefix.
qt_debian=$(sed -n 's/^source: Debian qt6-base \([^ ]*\).*/\1/p' "$qt/share/kolibra/qt-build.txt" 2>/dev/null)
[ -n "$qt_debian" ] || die "$qt/share/kolibra/qt-build.txt does not name the Debian qt6-base version"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$("$source_dir/tools/release-time.sh") || die "no date in data/debian/changelog's newest entry"
fi
export SOURCE_DATE_EPOCH

mingw=x86_64-w64-mingw32
# Where the DLLs come from: Qt's bin/, which also holds the run-time DLLs (libgcc, libstdc++,
# winpthread) of the compiler that built Qt's. Any other DLL a file imports must be part of
# Windows itself.
dll_dirs=("$qt/bin")
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

name=Kolibra-$version-windows-x64
work=$out/package-windows
stage=$work/$name
rm -rf "$work"
mkdir -p "$stage"

copy() {  # copy SOURCE DESTINATION (relative to the stage)
  [ -f "$1" ] || die "missing $1"
  mkdir -p "$(dirname "$stage/$2")"
  cp "$1" "$stage/$2"
}
# Windows' own editor of old shows a text with bare line feeds as one line.
text() {  # text SOURCE DESTINATION
  [ -f "$1" ] || die "missing $1"
  mkdir -p "$(dirname "$stage/$2")"
  sed 's/\r*$/\r/' "$1" >"$stage/$2"
}

copy "$build/Kolibra.exe" Kolibra.exe
# The one plugin the program loads. It draws with its own style on Qt's Fusion, built into
# Qt6Widgets; Qt's style plugin for Windows (qmodernwindowsstyle) would be loaded at start and
# never used.
copy "$qt/plugins/platforms/qwindows.dll" platforms/qwindows.dll

# Every DLL that a packed file imports and that is not Windows' own, and theirs in turn.
pending=("$stage"/Kolibra.exe "$stage"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -e "$stage/$dll" ] && continue
    found=
    for dir in "${dll_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then found=$dir/$dll; break; fi
    done
    if [ -n "$found" ]; then
      copy "$found" "$dll"
      pending+=("$stage/$dll")
    else
      lower=${dll,,}
      # api-ms-win-* and ext-ms-* name parts of Windows' own libraries (API sets).
      [ -f "$windows_dlls/$lower" ] || [[ $lower == api-ms-win-* || $lower == ext-ms-* ]] ||
        die "${file#"$stage"/} needs $dll, which is neither in the Qt or MinGW libraries nor part of Windows"
    fi
  done < <($mingw-objdump -p "$file" | sed -n 's/^\tDLL Name: //p')
done
# A PE image loads without its symbol table: none is kept.
for file in "$stage"/Kolibra.exe "$stage"/*.dll "$stage"/*/*.dll; do $mingw-strip --strip-all "$file"; done

printf '[Paths]\r\nPrefix=.\r\n' >"$stage/qt.conf"
# Qt's German texts (the standard buttons, the context menu); qtbase builds none of its own.
translations=/usr/share/qt6/translations/qtbase_de.qm
[ -f "$qt/translations/qtbase_de.qm" ] && translations=$qt/translations/qtbase_de.qm
copy "$translations" translations/qtbase_de.qm

text "$source_dir/data/windows/README.txt" README.txt
text "$source_dir/LICENSE" LICENSE.txt
qt_version=${qt_debian%%+*}
qt_version=${qt_version%%-*}
qt_files=$(cd "$stage" && find . -name 'Qt6*.dll' -o -name 'q*.dll' | sed 's|^\./|    |; s|/|\\|g' | LC_ALL=C sort)
qt_files+=$'\n    translations\\qtbase_de.qm'
QT_FILES=$qt_files awk -v version="$qt_version" -v debian="$qt_debian" '
  /^@QT_FILES@$/ { print ENVIRON["QT_FILES"]; next }
  { gsub(/@QT_VERSION@/, version); gsub(/@QT_DEBIAN_VERSION@/, debian); print }' \
  "$source_dir/data/windows/Qt.txt" >"$work/Qt.txt"
text "$work/Qt.txt" licenses/Qt.txt
text /usr/share/common-licenses/LGPL-3 licenses/LGPL-3.txt
text /usr/share/common-licenses/GPL-3 licenses/GPL-3.txt
for notice in qt6-base gcc-runtime mingw-w64; do
  text "$qt/share/kolibra/$notice-copyright" "licenses/$notice-copyright.txt"
done

find "$stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The zip: one folder named like the archive, entries in byte order, no owners or extra times;
# DOS times are local times, so the time zone is fixed.
mapfile -t entries < <(cd "$work" && find "$name" | LC_ALL=C sort)
(cd "$work" && printf '%s\n' "${entries[@]}" | TZ=UTC zip -X -9 -q -@ "$work/$name.zip")

# The installer's file list and the uninstaller's, from the same files, in the same order.
{
  echo '!macro KOLIBRA_INSTALL_FILES'
  # The run that makes the uninstaller alone needs no files.
  echo '!ifndef UNINSTALLER_OUT'
  outpath=
  for entry in "${entries[@]:1}"; do
    [ -f "$work/$entry" ] || continue
    relative=${entry#"$name"/}
    dir=\$INSTDIR
    [ "$relative" = "${relative%/*}" ] || dir+=\\${relative%/*}
    dir=${dir//\//\\}
    [ "$dir" = "$outpath" ] || echo "  SetOutPath \"$dir\""
    outpath=$dir
    echo "  File \"$work/$entry\""
  done
  echo '!endif'
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  # Jumps to LABEL unless every file is in the installation folder.
  echo '!macro KOLIBRA_CHECK_FILES LABEL'
  for entry in "${entries[@]:1}"; do
    [ -f "$work/$entry" ] || continue
    relative=${entry#"$name"/}
    echo "  IfFileExists \"\$INSTDIR\\${relative//\//\\}\" 0 \${LABEL}"
  done
  echo '!macroend'
  echo '!macro KOLIBRA_REMOVE_FILES'
  for ((i = ${#entries[@]} - 1; i > 0; i--)); do
    relative=${entries[i]#"$name"/}
    if [ -d "$work/${entries[i]}" ]; then
      echo "  RMDir \"\$INSTDIR\\${relative//\//\\}\""
    else
      echo "  Delete \"\$INSTDIR\\${relative//\//\\}\""
    fi
  done
  echo '!macroend'
  size=$(find "$stage" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')
  echo "!define KOLIBRA_SIZE_KB $size"
} >"$work/files.nsh"

# The finish page's picture at 100 % and at 200 %.
"$source_dir/tools/finish-bitmap.py" "$source_dir/data/icons/kolibra-128.png" 1 "$work/finish.bmp"
"$source_dir/tools/finish-bitmap.py" "$source_dir/data/icons/kolibra-256.png" 2 "$work/finish-2x.bmp"
# NSIS keeps a packed file's time.
touch -d "@$SOURCE_DATE_EPOCH" "$work/finish.bmp" "$work/finish-2x.bmp"

# Windows' version resource wants four numbers.
version4=$version
while [ "$(tr -cd . <<<"$version4" | wc -c)" -lt 3 ]; do version4+=.0; done
nsis() {  # nsis DEFINE...: makensis on the script with the package's defines
  makensis -V2 -NOCD -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DVERSION4=$version4" "-DVENDOR=$vendor" "-DDESCRIPTION=$description" \
    "-DHOMEPAGE=$homepage" "-DFILES=$work/files.nsh" "-DICON=$source_dir/data/icons/kolibra.ico" \
    "-DLICENSE=$stage/LICENSE.txt" "-DFINISH_BITMAP=$work/finish.bmp" "-DFINISH_BITMAP_2X=$work/finish-2x.bmp" \
    "$@" "$source_dir/data/windows/kolibra.nsi"
}
# First the uninstaller alone, with its own description, then the installer that carries it.
nsis "-DUNINSTALLER_OUT=$work/Uninstall.exe" "-DOUTFILE=$work/uninstaller-maker.exe"
[ -s "$work/Uninstall.exe" ] || die "makensis made no uninstaller"
nsis "-DUNINSTALLER=$work/Uninstall.exe" "-DOUTFILE=$work/$name-setup.exe"

mkdir -p "$out"
mv "$work/$name.zip" "$work/$name-setup.exe" "$out/"
for file in "$out/$name.zip" "$out/$name-setup.exe"; do
  echo "$file: $(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -d' ' -f1)"
done
