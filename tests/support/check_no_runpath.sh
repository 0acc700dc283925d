#!/usr/bin/env bash
# Each ELF file given has neither RPATH nor RUNPATH: every library it needs comes from the
# system's library path, never from a directory the loader would search first.
# usage: check_no_runpath.sh elf-file...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 elf-file..." >&2; exit 2; }
status=0
for file in "$@"; do
  dynamic=$(readelf -d "$file") || { echo "FAIL: readelf cannot read $file" >&2; exit 1; }
  # a file without a dynamic section would pass vacuously
  grep -q '(NEEDED)' <<<"$dynamic" || { echo "FAIL: $file needs no shared library: not a dynamic executable" >&2; exit 1; }
  if paths=$(grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic"); then
    echo "FAIL: $file carries a library search path:" >&2
    echo "$paths" >&2
    status=1
  else
    echo "$file: no RPATH, no RUNPATH"
  fi
done
exit "$status"
