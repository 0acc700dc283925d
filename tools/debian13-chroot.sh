#!/usr/bin/env bash
# A Debian 13 ("trixie") system in a chroot, for building and testing Kolibra there as a Debian 13
# contributor would, on a Debian 12 machine.
#
#   tools/debian13-chroot.sh base           the cached minbase system: built by debootstrap when
#                                           missing or older than a week; prints its directory
#   tools/debian13-chroot.sh new DIR        DIR becomes a fresh copy of it (DIR is removed first)
#   tools/debian13-chroot.sh run DIR CMD... runs CMD as root inside DIR, with /proc, /sys, /dev
#                                           and a private /run; returns CMD's status
#   tools/debian13-chroot.sh save DIR       keeps the packages that apt fetched in DIR for the
#                                           next fresh copy
#
# The base lives outside the source tree, like Qt for Windows:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/kolibra/debian13-chroot/base/
# It is complete only when it holds the stamp file .complete, written last. debootstrap takes the
# machine's own Debian mirror, read from its apt sources (which stay as they are), and checks the
# archive's signature with debian-archive-keyring. Inside, apt uses trixie, trixie-updates and
# trixie-security from the same mirrors, and starts no services (policy-rc.d).
#
# `run` puts CMD into mount and PID namespaces of its own (unshare): whatever way it or its caller
# ends, even killed, the kernel ends every process left inside and drops every mount with the
# namespace, and the machine never sees them mounted. The chroot shares the machine's network, and with it the
# abstract X sockets: X servers inside must pick a free display (Xvfb -displayfd does).
set -euo pipefail
me=debian13-chroot
say() { echo "$me: $*" >&2; }
die() { echo "$me: $*" >&2; exit 1; }
suite=trixie
max_age_days=7
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kolibra/debian13-chroot
base=$cache/base
debs=$cache/debs

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"

# mirror_of SUITE-REGEX: the first URI in the machine's apt sources that serves a matching suite
# with the main component; both the one-line and the deb822 formats.
mirror_of() {
  local pattern=$1
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v p="^($pattern)\$" '$1 == "deb" && $3 ~ p { print $2 }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v p="^($pattern)\$" '
        function flush() { if (ok && deb && uri != "") print uri; uri = ""; ok = 0; deb = 0 }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
        tolower($1) == "uris:" { uri = $2 }
        tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i ~ p) ok = 1 }
        tolower($1) == "enabled:" && tolower($2) == "no" { deb = 0 }
        END { flush() }' "$f"
    done
  } | head -n 1
}

build_base() {
  local codename mirror security new
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "cannot tell this machine's Debian release from /etc/os-release"
  mirror=$(mirror_of "$codename|stable|$suite")
  [ -n "$mirror" ] || die "no Debian mirror for $codename in this machine's apt sources"
  security=$(mirror_of "$codename-security|stable-security|$suite-security")
  [ -n "$security" ] || security=${mirror%/debian}/debian-security
  new=$base.new
  rm -rf "$new"
  say "building a minbase $suite in $new from $mirror (a few minutes)"
  local start=$SECONDS
  debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
    "$suite" "$new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; die "debootstrap failed; its log: $cache/debootstrap.log"; }
  rm -f "$new/etc/apt/sources.list"
  cat >"$new/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  printf '#!/bin/sh\n# no services start inside the chroot\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  rm -rf "$new/var/cache/apt/archives/"*.deb "$base" "$debs"
  date -u +%FT%TZ >"$new/.complete"
  mv "$new" "$base"
  say "base ready in $base after $((SECONDS - start)) s"
}

ensure_base() {
  mkdir -p "$cache"
  exec 8>"$cache/lock"
  flock 8
  if [ ! -e "$base/.complete" ] || [ -n "$(find "$base/.complete" -mtime +$((max_age_days - 1)))" ]; then
    build_base
  fi
  flock -u 8
}

case ${1:-} in
  base)
    ensure_base
    echo "$base"
    ;;
  new)
    dir=${2:?usage: $0 new DIR}
    ensure_base
    exec 8>"$cache/lock"
    flock -s 8
    mkdir -p "$dir"
    dir=$(realpath "$dir")
    # never remove through a mount (a /dev bound in by hand would go with it)
    ! awk '{ print $2 }' /proc/mounts | grep -q "^$dir/" || die "something is mounted inside $dir"
    rm -rf "$dir"
    cp -a "$base" "$dir"
    rm -f "$dir/.complete"
    if [ -d "$debs" ]; then
      find "$debs" -maxdepth 1 -name '*.deb' -exec cp -l -t "$dir/var/cache/apt/archives/" {} + 2>/dev/null ||
        find "$debs" -maxdepth 1 -name '*.deb' -exec cp -t "$dir/var/cache/apt/archives/" {} +
    fi
    ;;
  save)
    dir=${2:?usage: $0 save DIR}
    mkdir -p "$debs"
    find "$dir/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$debs/" {} +
    ;;
  run)
    dir=${2:?usage: $0 run DIR CMD...}
    shift 2
    [ $# -gt 0 ] || die "usage: $0 run DIR CMD..."
    [ -x "$dir/bin/sh" ] || die "$dir is no chroot (tools/debian13-chroot.sh new $dir makes one)"
    dir=$(realpath "$dir")
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    # When the caller ends, however (--pdeathsig), unshare is killed; when unshare is, the
    # namespace's first process is too (--kill-child), and with it the kernel ends every other;
    # the mounts go when the last process of the namespace has ended.
    exec setpriv --pdeathsig KILL unshare --mount --pid --fork --kill-child --propagation private -- bash -euc '
      root=$1; shift
      mount -t proc proc "$root/proc"
      mount -t sysfs sysfs "$root/sys"
      mount --rbind /dev "$root/dev"
      mount -t tmpfs -o mode=755 tmpfs "$root/run"
      mkdir -p "$root/run/lock"
      exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' "$me" "$dir" "$@"
    ;;
  *)
    sed -n '4,11p' "$0" >&2
    exit 2
    ;;
esac
