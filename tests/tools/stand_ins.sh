# Stand-ins for dpkg, dpkg-query, apt-get, sudo and id, for the set-up scripts' tests; sourced with
# $work set. They live in $work/bin; $work/sys holds the few real programs the scripts and the
# stand-ins call, so that PATH="$work/bin:$work/sys" shows no real sudo. State and logs in $work:
#   db       installed instances, one "name arch status" a line
#   foreign  dpkg's foreign architectures, one a line
#   uid      the user id `id -u` reports (0 when missing)
#   apt-fails  present: apt-get install fails
#   apt.log, dpkg.log, sudo.log  what each was asked
mkdir -p "$work/bin" "$work/sys"
for tool in bash env sed sort grep dirname cat tr; do ln -sf "$(command -v "$tool")" "$work/sys/$tool"; done

# dpkg-query -W -f=FORMAT NAME...: one line per instance in db, with the fields ${Package},
# ${binary:Package}, ${Architecture} and ${db:Status-Status}.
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
# dpkg: amd64 with the foreign architectures of the file foreign; adding and removing one is logged.
cat >"$work/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$DEPS_TEST_DIR/foreign" 2>/dev/null || true ;;
  --add-architecture) echo "add $2" >>"$DEPS_TEST_DIR/dpkg.log" ;;
  --remove-architecture) echo "remove $2" >>"$DEPS_TEST_DIR/dpkg.log" ;;
  *) exit 2 ;;
esac
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$DEPS_TEST_DIR/apt.log"
case " $* " in *" install "*) [ ! -e "$DEPS_TEST_DIR/apt-fails" ] || exit 100 ;; esac
STUB
printf '#!/usr/bin/env bash\necho "$1" >>"$DEPS_TEST_DIR/sudo.log"\nexec "$@"\n' >"$work/bin/sudo"
printf '#!/usr/bin/env bash\n[ "$1" = -u ] || exit 2\ncat "$DEPS_TEST_DIR/uid" 2>/dev/null || echo 0\n' >"$work/bin/id"
chmod +x "$work/bin"/*

# run_set_up SCRIPT [ARGUMENT...]: runs it against the stand-ins, output in $out, status in $status.
run_set_up() {
  status=0
  out=$(DEPS_TEST_DIR=$work PATH="$work/bin:$work/sys" "$@" 2>&1) || status=$?
}

# without_sudo: hides the sudo stand-in (it comes back with the next `with_sudo`).
without_sudo() { mv "$work/bin/sudo" "$work/sudo.hidden"; }
with_sudo() { [ ! -e "$work/sudo.hidden" ] || mv "$work/sudo.hidden" "$work/bin/sudo"; }
