#!/usr/bin/env bash
# Makes DEST a Qt host prefix (what a cross build of Qt, and every build against that Qt, finds as
# QT_HOST_PATH) out of Debian 13's own packaged tools, so that they need not be built. Runs inside
# a Debian 13 system that has qt6-base-dev-tools and qmake6 installed; QT6_BASE_DEV is the package
# file of qt6-base-dev of the same version, whose CMake files say where the tools are.
#
#   qt-host-tools.sh DEST QT6_BASE_DEV
#
# The tools must also run on the build machine, whose C library may be older than Debian 13's
# (Debian 12's is). So each program goes, with every library it loads and Debian 13's dynamic
# loader, into DEST/lib/debian13/, and where the CMake files expect the program stands a short
# script that starts it through that loader. Nothing of the build machine's own libraries is
# loaded then, and the prefix works on any x86-64 Linux, in and out of the chroot.
set -euo pipefail
dest=${1:?usage: qt-host-tools.sh DEST QT6_BASE_DEV}
dev_deb=${2:?usage: qt-host-tools.sh DEST QT6_BASE_DEV}
multiarch=x86_64-linux-gnu
private=$dest/lib/debian13

rm -rf "$dest"
mkdir -p "$dest/lib/$multiarch/cmake" "$private/bin" "$private/lib"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$dev_deb" "$unpacked"

# The CMake packages a cross build of Qt looks for on the host, and the mkspecs that its qmake
# support points at.
for package in Qt6 Qt6HostInfo Qt6CoreTools Qt6GuiTools Qt6WidgetsTools Qt6DBusTools; do
  cp -a "$unpacked/usr/lib/$multiarch/cmake/$package" "$dest/lib/$multiarch/cmake/"
done
mkdir -p "$dest/lib/$multiarch/qt6"
cp -a "$unpacked/usr/lib/$multiarch/qt6/mkspecs" "$dest/lib/$multiarch/qt6/"

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# Every tool the CMake packages name, at the path they name it by (relative to the prefix).
mapfile -t tools < <(sed -n 's|.*IMPORTED_LOCATION_[A-Z]* "${_IMPORT_PREFIX}/\(.*\)"|\1|p' \
  "$dest/lib/$multiarch/cmake/"Qt6*Tools/Qt6*ToolsTargets-*.cmake | sort -u)
[ "${#tools[@]}" -gt 0 ] || { echo "qt-host-tools: the CMake packages name no tools" >&2; exit 1; }
libraries=()
for tool in "${tools[@]}"; do
  # Most are qt6-base-dev-tools's, installed; a few small scripts are qt6-base-dev's own.
  if [ -e "/usr/$tool" ]; then real=$(readlink -f "/usr/$tool"); else real=$(readlink -f "$unpacked/usr/$tool"); fi
  mkdir -p "$dest/$(dirname "$tool")"
  # A script of Debian's that only starts one of the tools (with Debian's own qt6.conf, which is
  # not here) stands for that tool.
  if ! is_elf "$real"; then
    started=$(sed -n 's|^exec \(/usr/[^ ]*\).*|\1|p' "$real" | head -n 1)
    if [ -z "$started" ] || ! is_elf "$started"; then
      cp "$real" "$dest/$tool"
      continue
    fi
    real=$(readlink -f "$started")
  fi
  name=$(basename "$real")
  cp "$real" "$private/bin/$name"
  mapfile -t -O "${#libraries[@]}" libraries < <(ldd "$real" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
  # From the tool's directory up to the prefix, then down into the private part.
  up=$(dirname "$tool" | sed 's|[^/]*|..|g')
  cat >"$dest/$tool" <<EOF
#!/bin/sh
# Debian 13's $name, with Debian 13's C library and Qt (see lib/debian13).
d=\$(dirname "\$0")/$up/lib/debian13
exec "\$d/ld-linux-x86-64.so.2" --inhibit-cache --library-path "\$d/lib" --argv0 "\$0" "\$d/bin/$name" "\$@"
EOF
  chmod 755 "$dest/$tool"
done
printf '%s\n' "${libraries[@]}" | sort -u | while read -r library; do
  cp -L "$library" "$private/lib/"
done
cp -L /lib64/ld-linux-x86-64.so.2 "$private/"

# Each tool, started once, must load nothing from outside lib/debian13: the loader's own account
# of the libraries it starts, from the private loader on (what comes before is the script's shell).
wrapped=0
for tool in "${tools[@]}"; do
  grep -q '^exec "$d/ld-linux' "$dest/$tool" 2>/dev/null || continue
  loaded=$({ LD_DEBUG=files "$dest/$tool" --version 2>&1 >/dev/null || true; } |
    sed -n 's/.*calling init: //p' | sed -n '\|/lib/debian13/ld-linux|,$p')
  foreign=$(printf '%s\n' "$loaded" | grep -v '/lib/debian13/' || true)
  if [ -z "$loaded" ] || [ -n "$foreign" ]; then
    echo "qt-host-tools: $tool does not start on its own libraries:${foreign:+ }$foreign" >&2
    exit 1
  fi
  wrapped=$((wrapped + 1))
done
echo "qt-host-tools: $wrapped tools in $dest, $("$dest/lib/qt6/libexec/moc" --version)"
