#!/usr/bin/env bash
# Installs the build tree into a fresh DESTDIR with the prefix a distribution uses.
# usage: stage_install.sh cmake build-dir destdir
set -euo pipefail
cmake=$1 build=$2 destdir=$3
rm -rf "$destdir"
DESTDIR=$destdir "$cmake" --install "$build" --prefix /usr
