#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need and that are not installed yet.
#   tools/install-deps.sh [PURPOSE...]   each the name of a list tools/debian-packages/PURPOSE.txt;
#                                        without one, every list
# A list holds one name a line; "#" starts a comment. A bare name is the build machine's own
# package, or one for all architectures; a name with an architecture (qt6-base-dev:arm64) is that
# architecture's, and dpkg learns the architecture first: only a purpose with such names (arm64)
# adds one. Everything goes into one apt run: a library installed for two architectures must have
# the same version in both, so apt has to be free to upgrade the build machine's copy at the same
# time. An architecture added here is removed again when the install fails, so that a failed
# set-up leaves dpkg as it was.
# Not root: through sudo. Does nothing (and needs no network) when everything is there already.
set -euo pipefail
me=install-deps.sh
dir="$(dirname "$0")/debian-packages"
lists=()
if [ $# -eq 0 ]; then
  lists=("$dir"/*.txt)
fi
for purpose in "$@"; do
  [ -f "$dir/$purpose.txt" ] || { echo "$me: no package list $dir/$purpose.txt" >&2; exit 2; }
  lists+=("$dir/$purpose.txt")
done

# The lists' names, each once, comments and blank lines skipped.
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "${lists[@]}" | sort -u)
[ ${#wanted[@]} -eq 0 ] && exit 0

# The names not installed. dpkg-query prints one line per installed architecture (with a second
# architecture added, libc6 is there twice), and a removed package that left its configuration
# says "config-files".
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

# Before anything is changed: root, or sudo.
if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
  echo "$me: missing Debian packages: ${missing[*]}; installing them needs root, and sudo is not installed" >&2
  exit 1
fi
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

echo "Installing missing Debian packages: ${missing[*]}"
added=()
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
  [ "$arch" = "$native" ] || dpkg --print-foreign-architectures | grep -qx "$arch" && continue
  as_root dpkg --add-architecture "$arch"
  added+=("$arch")
done
# It never removes an installed package to make room (--no-remove fails instead), and keeps a
# configuration file the administrator changed when an upgrade brings a new one, without asking.
# Other apt or dpkg runs on the machine hold the lock for a while: it waits for it, up to 15 minutes.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q)
as_root "${apt[@]}" update &&
  as_root "${apt[@]}" --no-remove -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    install -y --no-install-recommends "${missing[@]}" && exit 0
status=$?
for arch in "${added[@]}"; do
  if as_root dpkg --remove-architecture "$arch"; then
    echo "$me: the install failed; dpkg's $arch architecture is removed again" >&2
  else
    echo "$me: the install failed, and dpkg keeps the $arch architecture: remove its packages, then run dpkg --remove-architecture $arch" >&2
  fi
done
exit "$status"
