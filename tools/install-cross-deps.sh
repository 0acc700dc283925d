#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages-cross.txt that are not installed yet: what
# the cross builds need (make test-arm64, make test-windows). A name with an architecture
# (qt6-base-dev:arm64) is that architecture's package, and dpkg learns the architecture first; a
# bare name is the build machine's own package, or one for all architectures. Everything goes
# into one apt run: a library installed for two architectures must have the same version in both,
# so apt has to be free to upgrade the build machine's copy at the same time. (The architecture
# step is why this is not a purpose of tools/install-deps.sh.)
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
list="$(dirname "$0")/debian-packages-cross.txt"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$list" | sort -u)
[ ${#wanted[@]} -eq 0 ] && exit 0

native=$(dpkg --print-architecture)
declare -A ready=()
while read -r name arch status; do
  [ "$status" = installed ] || continue
  ready[$name:$arch]=1
  if [ "$arch" = "$native" ] || [ "$arch" = all ]; then ready[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' "${wanted[@]%%:*}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [ -n "${ready[$pkg]:-}" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
  [ "$arch" = "$native" ] || dpkg --print-foreign-architectures | grep -qx "$arch" ||
    "${sudo[@]}" dpkg --add-architecture "$arch"
done
# Other apt or dpkg runs on the machine hold the lock for a while: wait for it, up to 15 minutes.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
