#!/usr/bin/env bash
# Starts the executable from a directory holding a fake libxcb.so.1 whose constructor leaves a
# marker file, once from the directory and once as a copy beside the fake: the fake must not be
# loaded. A run with LD_LIBRARY_PATH pointing at it first shows that the fake is loadable at all,
# so that a fake the loader rejects cannot pass for a safe search path.
# usage: planted_library_test.sh executable c-compiler
# In a cross build KOLIBRA_TEST_EMULATOR names the emulator that starts it (words separated by
# blanks), and the compiler is the cross compiler, so that the fake is one the loader would take.
set -euo pipefail
exe=$(realpath "$1") cc=$2
read -ra emulator <<<"${KOLIBRA_TEST_EMULATOR:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The fake defines every xcb function the executable imports, so that immediate binding succeeds.
{
  echo '#include <fcntl.h>'
  echo '#include <stdlib.h>'
  echo '#include <unistd.h>'
  echo '__attribute__((constructor)) static void planted(void) {'
  echo '  const char* marker = getenv("KOLIBRA_PLANTED_MARKER");'
  echo '  if (marker) close(open(marker, O_WRONLY | O_CREAT, 0644));'
  echo '}'
  nm -D --undefined-only "$exe" | awk '$2 ~ /^xcb_/ { print "void " $2 "(void) {}" }'
} >"$dir/fake.c"
"$cc" -x c -shared -fPIC -Wl,-soname,libxcb.so.1 -o "$dir/libxcb.so.1" "$dir/fake.c"
cp "$exe" "$dir/Kolibra"

marker=$dir/loaded
# Without a display the program ends by itself; the constructor would have run before main.
# start [NAME=value...] program
start() {
  local assignments=()
  while [[ $1 == *=* ]]; do assignments+=("$1"); shift; done
  rm -f "$marker"
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY KOLIBRA_PLANTED_MARKER="$marker" QT_QPA_PLATFORM=xcb \
     "${assignments[@]}" timeout 20 "${emulator[@]}" "$@" >/dev/null 2>&1) || true
}

start LD_LIBRARY_PATH="$dir" "$exe"
[ -e "$marker" ] || fail "the fake libxcb.so.1 is not loaded even through LD_LIBRARY_PATH: the test proves nothing"

start "$exe"
[ ! -e "$marker" ] || fail "$exe loaded libxcb.so.1 from the working directory"
start ./Kolibra
[ ! -e "$marker" ] || fail "a copy of $exe loaded the libxcb.so.1 beside it"
echo "$exe loads no library from the working directory or from beside itself"
