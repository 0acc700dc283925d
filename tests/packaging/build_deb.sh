#!/usr/bin/env bash
# Builds the Debian package from the tested build tree into a directory of its own, so that it
# neither disturbs nor depends on a `make package` elsewhere.
# usage: build_deb.sh CPackConfig.cmake output-dir
set -euo pipefail
config=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/kolibra_*.deb
