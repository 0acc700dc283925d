#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages-cross.txt that are not installed yet: what
# the cross builds need (make test-cross). A name with an architecture (qt6-base-dev:arm64) is
# that architecture's package, and dpkg learns the architecture first; a bare name is the build
# machine's own package, or one for all architectures. Everything goes into one apt run: a library
# installed for two architectures must have the same version in both, so apt has to be free to
# upgrade the build machine's copy at the same time. (The architecture step is why this is not a
# purpose of tools/install-deps.sh.) An architecture added here is removed again when the install
# fails, so that a failed set-up leaves dpkg as it was.
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
me=install-cross-deps.sh
here="$(dirname "$0")"
source "$here/deps-common.sh"
mapfile -t wanted < <(deps_read_lists "$here/debian-packages-cross.txt")
[ ${#wanted[@]} -eq 0 ] && exit 0
mapfile -t missing < <(deps_missing "${wanted[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0

deps_need_root "${missing[@]}"
echo "Installing missing Debian packages: ${missing[*]}"
native=$(dpkg --print-architecture)
added=()
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
  [ "$arch" = "$native" ] || dpkg --print-foreign-architectures | grep -qx "$arch" && continue
  deps_as_root dpkg --add-architecture "$arch"
  added+=("$arch")
done
deps_apt_install "${missing[@]}" && exit 0
status=$?
for arch in "${added[@]}"; do
  if deps_as_root dpkg --remove-architecture "$arch"; then
    echo "$me: the install failed; dpkg's $arch architecture is removed again" >&2
  else
    echo "$me: the install failed, and dpkg keeps the $arch architecture: remove its packages, then run dpkg --remove-architecture $arch" >&2
  fi
done
exit "$status"
