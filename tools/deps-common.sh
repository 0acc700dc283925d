# What tools/install-deps.sh and tools/install-cross-deps.sh share: which packages are missing,
# and apt-get run as root. Sourced, not run; the caller sets `set -euo pipefail` and `me`, its
# name for messages.

# deps_read_lists LIST...: the package names of the lists, each once: one name a line, "#" starts
# a comment, blank lines are skipped.
deps_read_lists() {
  sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$@" | sort -u
}

# deps_missing NAME...: prints, one a line, each NAME not installed. A bare name counts when
# installed for the build machine's architecture or for all; NAME:ARCH only for ARCH. dpkg-query
# prints one line per installed architecture (with a second architecture added, libc6 is there
# twice), and a removed package that left its configuration says "config-files".
deps_missing() {
  local native name arch status pkg
  native=$(dpkg --print-architecture)
  local -A ready=()
  while read -r name arch status; do
    [ "$status" = installed ] || continue
    ready[$name:$arch]=1
    if [ "$arch" = "$native" ] || [ "$arch" = all ]; then ready[$name]=1; fi
  done < <(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' "${@%%:*}" 2>/dev/null || true)
  for pkg in "$@"; do
    [ -n "${ready[$pkg]:-}" ] || echo "$pkg"
  done
}

# deps_need_root NAME...: ends the script with one line naming the packages when it can neither
# run as root nor through sudo, before anything is changed.
deps_need_root() {
  [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null && return 0
  echo "$me: missing Debian packages: $*; installing them needs root, and sudo is not installed" >&2
  exit 1
}

# deps_as_root COMMAND...: runs COMMAND as root, through sudo when not root already.
deps_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# deps_apt_install NAME...: one apt run for the packages, returning apt-get's failure. It never
# removes an installed package to make room (--no-remove fails instead), and keeps a configuration
# file the administrator changed when an upgrade brings a new one, without asking. Other apt or
# dpkg runs on the machine hold the lock for a while: it waits for it, up to 15 minutes.
deps_apt_install() {
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q)
  deps_as_root "${apt[@]}" update &&
    deps_as_root "${apt[@]}" --no-remove -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
      install -y --no-install-recommends "$@"
}
