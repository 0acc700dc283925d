#!/usr/bin/env bash
# Extracts the package into a temporary root and runs a check on its /usr/bin/Kolibra: each
# argument "{}" of the command becomes that executable's path.
# usage: on_deb_executable.sh deb-dir command [argument...]
set -euo pipefail
dir=$1
shift
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$dir"/kolibra_*.deb "$root"
args=()
for arg in "$@"; do
  if [ "$arg" = "{}" ]; then args+=("$root/usr/bin/Kolibra"); else args+=("$arg"); fi
done
"${args[@]}"
