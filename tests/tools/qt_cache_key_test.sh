#!/usr/bin/env bash
# Qt for Windows' cache key (tools/build-qt-windows.sh --print-prefix) follows what makes Qt's
# bytes and nothing else: a comment or blank line edited in tools/qt-host-tools.sh or in the
# compilers' toolchain file keeps the prefix; a changed command, a changed line of the text
# qt-host-tools.sh writes, or a changed compiler gives a new one.
# usage: qt_cache_key_test.sh source-dir
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/tree/tools" "$work/tree/cmake/toolchains"
cp "$source/tools/build-qt-windows.sh" "$source/tools/qt-host-tools.sh" "$work/tree/tools/"
cp "$source/cmake/toolchains/mingw-w64-compilers.cmake" "$work/tree/cmake/toolchains/"
prefix() { XDG_CACHE_HOME=$work/cache "$work/tree/tools/build-qt-windows.sh" --print-prefix; }
original=$(prefix)

# edit | file | sed expression | the prefix stays (same) or changes (new)
cases=(
  "a comment line reworded|tools/qt-host-tools.sh|0,/^# /s/^# .*/# reworded/|same"
  "a comment and a blank line added|tools/qt-host-tools.sh|\$a\\\\n# one more note|same"
  "a comment in the toolchain file|cmake/toolchains/mingw-w64-compilers.cmake|1s/.*/# reworded/|same"
  "a command changed|tools/qt-host-tools.sh|s/^multiarch=.*/multiarch=aarch64-linux-gnu/|new"
  "a line of the written wrapper script|tools/qt-host-tools.sh|s/^# Debian 13's \$name/# Debian 13's own \$name/|new"
  "another compiler|cmake/toolchains/mingw-w64-compilers.cmake|s/g++-posix/g++-win32/|new"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file expression expected <<<"$row"
  cp "$source/$file" "$work/tree/$file.orig"
  sed -i "$expression" "$work/tree/$file"
  ! cmp -s "$source/$file" "$work/tree/$file" || fail "$name: the edit changed nothing in $file"
  now=$(prefix)
  mv "$work/tree/$file.orig" "$work/tree/$file"
  if [ "$expected" = same ]; then
    [ "$now" = "$original" ] || fail "$name: the prefix changed to $now"
  else
    [ "$now" != "$original" ] || fail "$name: the prefix stayed $original"
  fi
  echo "$name: $expected prefix"
done
