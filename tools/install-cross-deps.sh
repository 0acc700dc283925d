#!/usr/bin/env bash
# Installs the Debian packages listed in tools/debian-packages-cross.txt that are not installed
# yet, adding the foreign architectures they name (qt6-base-dev:arm64) to dpkg first. Everything
# goes into one apt run: a library installed for two architectures must have the same version in
# both, so apt has to be free to upgrade the build machine's copy at the same time.
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
list="$(dirname "$0")/debian-packages-cross.txt"
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$pkg")
done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list")
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
done
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=900)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
