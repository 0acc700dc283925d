#!/usr/bin/env bash
# The package holds exactly the expected files under /usr and the directories that lead to them,
# owned by root with the usual modes (whatever the umask of the build), it is the given version,
# and its Depends has the libraries found by dpkg-shlibdeps plus what Kolibra loads at run time.
# usage: check_deb_contents.sh deb-dir version app-id icon-size...
set -euo pipefail
dir=$1 version=$2 id=$3
shift 3
fail() { echo "FAIL: $*" >&2; exit 1; }
debs=("$dir"/kolibra_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kolibra_*.deb in $dir"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = kolibra ] || fail "the package is not named kolibra"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the version is $(dpkg-deb -f "$deb" Version), not $version"

expected=(
  "-rwxr-xr-x root/root ./usr/bin/Kolibra"
  "-rw-r--r-- root/root ./usr/share/applications/$id.desktop"
  "-rw-r--r-- root/root ./usr/share/metainfo/$id.metainfo.xml"
  "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "-rw-r--r-- root/root ./usr/share/doc/kolibra/copyright"
  "-rw-r--r-- root/root ./usr/share/doc/kolibra/changelog.gz"
  "-rw-r--r-- root/root ./usr/share/man/man1/Kolibra.1.gz"
)
for size in "$@"; do expected+=("-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
# every directory above a file, down from ./usr/
mapfile -t directories < <(for entry in "${expected[@]}"; do
                             path=${entry##* }
                             while path=${path%/*}; [ "$path" != . ]; do echo "$path/"; done
                           done | sort -u)
for directory in "${directories[@]}"; do expected+=("drwxr-xr-x root/root $directory"); done
# mode, owner and path of each entry
actual=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  echo "FAIL: the package's files differ from the expected ones (< expected, > in the package):" >&2
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
  exit 1
fi

# the newest changelog entry is this version
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kolibra/changelog.gz | gzip -dc |
                    dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, not $version"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# the package names alone, without version constraints
names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//')
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation2 qt6-qpa-plugins qt6-wayland qt6-translations-l10n; do
  # or the same library built with a 64-bit time_t, as Debian 13 names it (libqt6core6t64)
  grep -Fxq -e "$pkg" -e "${pkg}t64" <<<"$names" || fail "Depends lacks $pkg"
done
if grep -q -- '-dev$' <<<"$names"; then fail "Depends names a -dev package"; fi
echo "$(basename "$deb") holds the expected ${#expected[@]} files and directories"
