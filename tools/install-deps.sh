#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need and that are not installed yet, all
# for the build machine's own architecture.
#   tools/install-deps.sh [PURPOSE...]   each the name of a list tools/debian-packages/PURPOSE.txt;
#                                        without one, every list
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
me=install-deps.sh
here="$(dirname "$0")"
source "$here/deps-common.sh"
dir="$here/debian-packages"
lists=()
if [ $# -eq 0 ]; then
  lists=("$dir"/*.txt)
fi
for purpose in "$@"; do
  [ -f "$dir/$purpose.txt" ] || { echo "$me: no package list $dir/$purpose.txt" >&2; exit 2; }
  lists+=("$dir/$purpose.txt")
done
mapfile -t wanted < <(deps_read_lists "${lists[@]}")
[ ${#wanted[@]} -eq 0 ] && exit 0
mapfile -t missing < <(deps_missing "${wanted[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0

deps_need_root "${missing[@]}"
echo "Installing missing Debian packages: ${missing[*]}"
deps_apt_install "${missing[@]}"
