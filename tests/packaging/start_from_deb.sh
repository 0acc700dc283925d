#!/usr/bin/env bash
# Extracts the package into a temporary root and runs the window check on its executable, on the X
# display given by DISPLAY (tools/with-xvfb.sh provides one).
# usage: start_from_deb.sh deb-dir version
set -euo pipefail
dir=$1 version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$dir"/kolibra_*.deb "$root"
"$(dirname "$0")/../app/window_x11_test.sh" "$root/usr/bin/Kolibra" "$version"
