#!/usr/bin/env bash
# make test-debian13: the committed tree's native suite in a fresh Debian 13 chroot
# (tools/debian13-chroot.sh), as a Debian 13 contributor runs it from a fresh clone: the clone's
# own scripts install its package lists inside. The chroot is build-debian13/root, made anew on
# every run and kept afterwards for a look at its trees; the base and the packages apt fetched
# stay in the cache for the next run.
#   tools/test-debian13.sh [TARGET...]   make TARGET... there (default: test)
set -euo pipefail
cd "$(dirname "$0")/.."
chroot=tools/debian13-chroot.sh
root=build-debian13/root
targets=("${@:-test}")
$chroot new "$root"
child=
cleanup() {
  # Ending the chroot's runner ends everything inside it (tools/debian13-chroot.sh).
  if [ -n "$child" ]; then kill -KILL "$child" 2>/dev/null || true; wait "$child" 2>/dev/null || true; fi
  $chroot save "$root" || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
inside() {  # in the background, so that a signal to this script is handled at once
  $chroot run "$root" "$@" &
  child=$!
  local rc=0
  wait "$child" || rc=$?
  child=
  return "$rc"
}
git clone -q --no-hardlinks "$PWD" "$root/root/kolibra"
git -C "$root/root/kolibra" checkout -q --detach "$(git rev-parse HEAD)"
echo "test-debian13: make ${targets[*]} in $root/root/kolibra at $(git rev-parse --short HEAD)"
# make is the one package a contributor installs by hand before the first command.
inside sh -c 'apt-get -q update >/dev/null && apt-get -q -y install --no-install-recommends make >/dev/null'
inside make -C /root/kolibra --no-print-directory ${JOBS:+JOBS=$JOBS} "${targets[@]}"
