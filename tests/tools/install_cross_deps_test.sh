#!/usr/bin/env bash
# tools/install-cross-deps.sh against stand-ins for dpkg, dpkg-query, apt-get and sudo on PATH:
# a name with an architecture counts only when installed for that architecture, a bare one only
# for the native architecture or "all"; nothing is called and nothing printed when all are there;
# otherwise a missing foreign architecture is added to dpkg once, before one apt run for exactly
# the missing packages.
# usage: install_cross_deps_test.sh tools-dir
set -euo pipefail
tools=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/tools" "$work/bin"
cp "$tools/install-cross-deps.sh" "$work/tools/"
printf '# arm64\ng++-aarch64-linux-gnu\nqt6-base-dev:arm64  # the toolkit\nlibgtest-dev:arm64\n\n# windows\ngoogletest\n' \
  >"$work/tools/debian-packages-cross.txt"

# dpkg-query -W -f=FORMAT NAME...: one line per instance in $work/db ("name arch status").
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
    line=${format//'${Package}'/$pkg}
    line=${line//'${Architecture}'/$arch}
    line=${line//'${db:Status-Status}'/$status}
    printf '%b' "$line"
  done <"$DEPS_TEST_DIR/db"
  [ -n "$found" ] || { echo "dpkg-query: no packages found matching $name" >&2; rc=1; }
done
exit "$rc"
STUB
# dpkg: amd64, the foreign architectures in $work/foreign; --add-architecture is logged.
cat >"$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$DEPS_TEST_DIR/foreign" ;;
  --add-architecture) echo "add $2" >>"$DEPS_TEST_DIR/dpkg.log" ;;
  *) exit 2 ;;
esac
STUB
printf '#!/usr/bin/env bash\necho "$*" >>"$DEPS_TEST_DIR/apt.log"\n' >"$work/bin/apt-get"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

all_there="g++-aarch64-linux-gnu amd64 installed;qt6-base-dev amd64 installed;qt6-base-dev arm64 installed"
all_there="$all_there;libgtest-dev arm64 installed;googletest all installed"
# case | foreign architectures | installed instances, ";"-separated | architectures dpkg must add
#   ("-": none) | packages apt-get must install ("-": no call)
cases=(
  "all installed|arm64|$all_there|-|-"
  "only the native instance of a foreign one|arm64|g++-aarch64-linux-gnu amd64 installed;qt6-base-dev amd64 installed;libgtest-dev arm64 installed;googletest all installed|-|qt6-base-dev:arm64"
  "a bare name only for the foreign architecture|arm64|g++-aarch64-linux-gnu arm64 installed;qt6-base-dev arm64 installed;libgtest-dev arm64 installed;googletest all installed|-|g++-aarch64-linux-gnu"
  "fresh machine||googletest all config-files|arm64|g++-aarch64-linux-gnu googletest libgtest-dev:arm64 qt6-base-dev:arm64"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name foreign db added expected <<<"$row"
  tr ';' '\n' <<<"$db" >"$work/db"
  tr ' ' '\n' <<<"$foreign" | sed '/^$/d' >"$work/foreign"
  rm -f "$work/apt.log" "$work/dpkg.log"
  out=$(DEPS_TEST_DIR=$work PATH="$work/bin:$PATH" "$work/tools/install-cross-deps.sh" 2>&1) ||
    fail "$name: install-cross-deps.sh failed: $out"
  if [ "$added" = - ]; then
    [ ! -e "$work/dpkg.log" ] || fail "$name: dpkg was told: $(cat "$work/dpkg.log")"
  else
    [ "$(cat "$work/dpkg.log" 2>/dev/null)" = "add $added" ] || fail "$name: dpkg did not add just $added"
  fi
  if [ "$expected" = - ]; then
    [ ! -e "$work/apt.log" ] || fail "$name: apt-get was called: $(cat "$work/apt.log")"
    [ -z "$out" ] || fail "$name: printed something: $out"
  else
    [ -e "$work/apt.log" ] || fail "$name: apt-get was not called for $expected"
    grep -q -- '-o DPkg::Lock::Timeout=[1-9]' "$work/apt.log" || fail "$name: apt-get without a lock timeout"
    [ "$(sed -n 1p "$work/apt.log")" = "-o DPkg::Lock::Timeout=900 -q update" ] || fail "$name: no apt-get update first"
    [ "$(wc -l <"$work/apt.log")" -eq 2 ] || fail "$name: more than one apt-get install: $(cat "$work/apt.log")"
    installed=$(sed -n 's/.* install -y --no-install-recommends //p' "$work/apt.log")
    [ "$installed" = "$expected" ] || fail "$name: apt-get installs '$installed', not '$expected'"
  fi
  echo "$name: ok"
done
