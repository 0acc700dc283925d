#!/usr/bin/env bash
# What installing the given package lists would add to this machine: the packages apt-get would
# install or upgrade (with --no-install-recommends, as the set-up scripts do), how many of them
# are of a foreign architecture, and the sum of their Installed-Size. Changes nothing; run it in
# a fresh chroot to see what a make target installs on a new machine.
# A list with :ARCH names needs that architecture added to dpkg and `apt-get update` first.
# usage: tools/package-footprint.sh LIST...   e.g. tools/debian-packages/build.txt
set -euo pipefail
# The lists' names as tools/install-deps.sh reads them.
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$@" | sort -u)
simulation=$(LC_ALL=C apt-get install -s -q --no-install-recommends "${wanted[@]}")
native=$(dpkg --print-architecture)
packages=0 upgraded=0 foreign=0 kib=0
# "Inst NAME [OLD VERSION] (VERSION RELEASE [ARCH])", the old version only for an upgrade
pattern='^Inst ([^ ]+) (\[[^]]*\] )?\(([^ ]+) .*\[([a-z0-9]+)\]\)'
while read -r line; do
  [[ $line =~ $pattern ]] || { echo "package-footprint.sh: cannot read: $line" >&2; exit 1; }
  name=${BASH_REMATCH[1]%%:*} version=${BASH_REMATCH[3]} arch=${BASH_REMATCH[4]}
  packages=$((packages + 1))
  [ -z "${BASH_REMATCH[2]}" ] || upgraded=$((upgraded + 1))
  [ "$arch" = "$native" ] || [ "$arch" = all ] || foreign=$((foreign + 1))
  size=$(apt-cache show "$name:$arch=$version" | sed -n 's/^Installed-Size: //p' | head -1)
  kib=$((kib + ${size:-0}))
done < <(grep '^Inst ' <<<"$simulation" || true)
echo "$packages packages ($upgraded upgraded, $foreign of a foreign architecture), $((kib / 1024)) MiB installed"
