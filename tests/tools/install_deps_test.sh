#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for dpkg, dpkg-query, apt-get and sudo on PATH: apt-get
# is not called when every package of the asked purposes is installed for the native
# architecture, also when a second architecture has some of them too; it is called, with a lock
# timeout, for exactly the missing ones otherwise.
# usage: install_deps_test.sh tools-dir
set -euo pipefail
tools=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The script under test with package lists of its own: comments, blank lines, a package in two lists.
mkdir -p "$work/tools/debian-packages" "$work/bin"
cp "$tools/install-deps.sh" "$work/tools/"
printf '# build\ng++\n\nqt6-base-dev  # the toolkit\nfonts-liberation2\n' >"$work/tools/debian-packages/build.txt"
printf 'libgtest-dev\nxvfb\ng++\n' >"$work/tools/debian-packages/test.txt"

# dpkg-query -W -f=FORMAT NAME...: one line per instance in $work/db ("name arch status"), with
# the fields ${Package}, ${binary:Package}, ${Architecture} and ${db:Status-Status}.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -W ] || exit 2
format=${2#-f=}
shift 2
rc=0
for name in "$@"; do
  found=
  while read -r pkg arch status; do
    [ "$pkg" = "$name" ] || continue
    found=1
    binary=$pkg
    [ "$arch" = all ] || binary=$pkg:$arch
    line=${format//'${Package}'/$pkg}
    line=${line//'${binary:Package}'/$binary}
    line=${line//'${Architecture}'/$arch}
    line=${line//'${db:Status-Status}'/$status}
    printf '%b' "$line"
  done <"$DEPS_TEST_DIR/db"
  [ -n "$found" ] || { echo "dpkg-query: no packages found matching $name" >&2; rc=1; }
done
exit "$rc"
STUB
cat >"$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
[ "$1" = --print-architecture ] && { echo amd64; exit 0; }
exit 2
STUB
printf '#!/usr/bin/env bash\necho "$*" >>"$DEPS_TEST_DIR/apt.log"\n' >"$work/bin/apt-get"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# case | purposes | installed instances, ";"-separated | packages apt-get must install ("-": no call)
cases=(
  "all installed|build test|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed;libgtest-dev amd64 installed;xvfb amd64 installed|-"
  "second architecture too|build test|g++ amd64 installed;g++ arm64 installed;qt6-base-dev amd64 installed;qt6-base-dev arm64 installed;fonts-liberation2 all installed;libgtest-dev arm64 installed;libgtest-dev amd64 installed;xvfb amd64 installed|-"
  "only the asked purposes|build|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed|-"
  "every list without purposes|||fonts-liberation2 g++ libgtest-dev qt6-base-dev xvfb"
  "one missing|build test|g++ amd64 installed;qt6-base-dev amd64 installed;fonts-liberation2 all installed;xvfb amd64 installed|libgtest-dev"
  "only the second architecture|build|g++ amd64 installed;qt6-base-dev arm64 installed;fonts-liberation2 all installed|qt6-base-dev"
  "removed, configuration left|build|g++ amd64 config-files;qt6-base-dev amd64 installed;fonts-liberation2 all installed|g++"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name purposes db expected <<<"$row"
  tr ';' '\n' <<<"$db" >"$work/db"
  rm -f "$work/apt.log"
  # shellcheck disable=SC2086  # purposes are separate arguments
  out=$(DEPS_TEST_DIR=$work PATH="$work/bin:$PATH" "$work/tools/install-deps.sh" $purposes 2>&1) ||
    fail "$name: install-deps.sh failed: $out"
  if [ "$expected" = - ]; then
    [ ! -e "$work/apt.log" ] || fail "$name: apt-get was called: $(cat "$work/apt.log")"
    [ -z "$out" ] || fail "$name: printed something: $out"
  else
    [ -e "$work/apt.log" ] || fail "$name: apt-get was not called for $expected"
    grep -q -- '-o DPkg::Lock::Timeout=[1-9]' "$work/apt.log" || fail "$name: apt-get without a lock timeout: $(cat "$work/apt.log")"
    grep -q ' update$' "$work/apt.log" || fail "$name: no apt-get update before installing"
    installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
    [ "$installed" = "$expected" ] || fail "$name: apt-get installs '$installed', not '$expected'"
  fi
  echo "$name: ok"
done

status=0
DEPS_TEST_DIR=$work PATH="$work/bin:$PATH" "$work/tools/install-deps.sh" nosuch >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown purpose gives status $status, not 2"
