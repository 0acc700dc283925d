#!/usr/bin/env bash
# make test-debian13: the committed tree's native suite (`make test`) in a fresh Debian 13 chroot
# (tools/debian13-chroot.sh), as a Debian 13 contributor runs it from a fresh clone: the clone's
# own scripts install its package lists inside. The chroot is build-debian13/root, made anew on
# every run and kept afterwards for a look at its trees; the base and the packages apt fetched
# stay in the cache for the next run.
#   tools/test-debian13.sh [TARGET...]   make TARGET... instead of make test
set -euo pipefail
cd "$(dirname "$0")/.."
chroot=tools/debian13-chroot.sh
root=build-debian13/root
targets=("${@:-test}")
$chroot new "$root"
trap '$chroot save "$root"' EXIT
git clone -q --no-hardlinks "$PWD" "$root/root/kolibra"
git -C "$root/root/kolibra" checkout -q --detach "$(git rev-parse HEAD)"
echo "test-debian13: make ${targets[*]} in $root/root/kolibra at $(git rev-parse --short HEAD)"
# make itself is the one package a contributor installs by hand before the first command.
$chroot run "$root" sh -c 'apt-get -q update >/dev/null && apt-get -q -y install --no-install-recommends make >/dev/null'
$chroot run "$root" make -C /root/kolibra --no-print-directory ${JOBS:+JOBS=$JOBS} "${targets[@]}"
