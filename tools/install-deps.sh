#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need and that are not installed yet.
#   tools/install-deps.sh [PURPOSE...]   each the name of a list tools/debian-packages/PURPOSE.txt;
#                                        without one, every list
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
dir="$(dirname "$0")/debian-packages"
lists=()
if [ $# -eq 0 ]; then
  lists=("$dir"/*.txt)
fi
for purpose in "$@"; do
  [ -f "$dir/$purpose.txt" ] || { echo "install-deps.sh: no package list $dir/$purpose.txt" >&2; exit 2; }
  lists+=("$dir/$purpose.txt")
done
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "${lists[@]}" | sort -u)
[ ${#wanted[@]} -eq 0 ] && exit 0

# dpkg-query prints one line per installed architecture of a package (with a second architecture
# added, libc6 is there twice); only the native one counts, or "all" for a package without one.
native=$(dpkg --print-architecture)
declare -A ready=()
while read -r name arch status; do
  if [ "$status" = installed ] && { [ "$arch" = "$native" ] || [ "$arch" = all ]; }; then ready[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [ -n "${ready[$pkg]:-}" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Other apt or dpkg runs on the machine hold the lock for a while: wait for it, up to 15 minutes.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
