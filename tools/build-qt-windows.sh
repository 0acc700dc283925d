#!/usr/bin/env bash
# Builds Qt for Windows x64 (qtbase, shared libraries) from Debian's own qt6-base source with
# MinGW-w64, for the Windows build of the whole program. Debian packages no Qt for Windows, but
# its source, with the same version as the build machine's Qt tools, which serve as host Qt.
#
# The result goes into a cache outside the source tree, keyed by the Debian version and a hash
# of the configure options, so that every tree and every later run on the machine reuses it and
# `make clean` leaves it:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/kolibra/qt-<debian version>-mingw64-<hash>/
# That prefix is complete only when it holds the stamp file .complete, written last.
#
#   tools/build-qt-windows.sh [-j N]        build unless complete (N defaults to JOBS or nproc)
#   tools/build-qt-windows.sh --print-prefix  print the prefix, build nothing
#
# The source comes through apt with a private deb-src list and private apt state, so the system's
# sources and lists stay as they are; apt checks the archive's signature and the files' hashes.
# Scratch (source, build tree, logs) lives next to the prefix in <prefix>.work/; it is kept after
# a failure, so that a rerun resumes, and removed once the prefix is complete.
set -euo pipefail

jobs=${JOBS:-$(nproc)}
print_prefix=0
while [ $# -gt 0 ]; do
  case $1 in
    --print-prefix) print_prefix=1 ;;
    -j) jobs=${2:?-j needs a number}; shift ;;
    -j*) jobs=${1#-j} ;;
    *) echo "usage: $0 [--print-prefix] [-j N]" >&2; exit 2 ;;
  esac
  shift
done

say() { echo "build-qt-windows: $*"; }
die() { echo "build-qt-windows: $*" >&2; exit 1; }

# Host Qt and the Windows Qt must be the same version: the Windows build runs the host's moc,
# uic and rcc, and Qt refuses other versions.
host_tools=qt6-base-dev-tools
debian_version=$(dpkg-query -W -f='${Version}' "$host_tools" 2>/dev/null) ||
  die "$host_tools is not installed (tools/install-deps.sh build installs it)"
[ -n "$debian_version" ] || die "$host_tools is not installed (tools/install-deps.sh build installs it)"

# The compilers, as a toolchain file of the prefix's own: the prefix's qt.toolchain.cmake loads
# it, so it must not point into a source tree that may move.
toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'

# What the program needs of qtbase, and nothing else. Debian's source lacks src/3rdparty/wintab
# (removed for its licence), hence no tablet events; Qt 6.4 builds its DirectWrite font database
# only together with Direct2D, which is off, hence no directwrite3 (GDI fonts are the default).
# The third-party libraries are Qt's bundled copies: MinGW has none of them.
options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF
  -DINPUT_opengl=no
  -DFEATURE_direct2d=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_png=ON
  -DFEATURE_system_png=OFF
  -DFEATURE_freetype=ON
  -DFEATURE_system_freetype=OFF
  -DFEATURE_harfbuzz=ON
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_directwrite3=OFF
)
key=$(printf '%s\n' "${options[@]}" "$toolchain" | sha256sum | cut -c1-10)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kolibra
prefix=$cache/qt-$debian_version-mingw64-$key

if [ $print_prefix -eq 1 ]; then
  echo "$prefix"
  exit 0
fi
if [ -e "$prefix/.complete" ]; then
  say "Qt $debian_version for Windows x64 is ready in $prefix"
  exit 0
fi

work=$prefix.work
mkdir -p "$work"
# One build per prefix at a time; a second run waits and then finds it complete.
exec 8>"$work.lock"
flock 8
if [ -e "$prefix/.complete" ]; then
  say "Qt $debian_version for Windows x64 is ready in $prefix"
  exit 0
fi

log=$work/log
mkdir -p "$log"
stage_start=0
stage() {  # stage N NAME DESCRIPTION...
  stage_name=$2
  stage_start=$SECONDS
  say "[$1/4] ${*:3}"
}
run() {  # runs a command with its output into the stage's log, shows the log's end on failure
  if ! "$@" >>"$log/$stage_name" 2>&1; then
    tail -n 40 "$log/$stage_name" >&2
    die "$stage_name failed after $((SECONDS - stage_start)) s; the whole log is $log/$stage_name"
  fi
}
done_stage() { times+=("$stage_name $((SECONDS - stage_start)) s"); }
times=()

# 1. The source, with Debian's patches applied (dpkg-source also checks the .dsc's hashes).
source_dir=$work/src
stage 1 fetch "fetching Debian's qt6-base $debian_version source"
if [ ! -e "$work/src.ready" ]; then
  . /etc/os-release
  suite=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
  apt_dir=$work/apt
  rm -rf "$apt_dir" "$source_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$source_dir"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -r "$keyring" ] || die "$keyring is missing (package debian-archive-keyring)"
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main
EOF
  apt=(apt-get -q
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)")
  run "${apt[@]}" update
  (cd "$source_dir" && run "${apt[@]}" source "qt6-base=$debian_version")
  touch "$work/src.ready"
fi
qt_source=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$qt_source" ] || die "no qt6-base source directory in $source_dir"
done_stage

# 2. Configure, out of the source tree.
stage 2 configure "configuring for Windows x64 (MinGW-w64, host Qt in /usr)"
rm -rf "$prefix"
mkdir -p "$prefix/share/kolibra"
printf '%s\n' "$toolchain" >"$prefix/share/kolibra/mingw64.cmake"
run cmake -S "$qt_source" -B "$work/build" "${options[@]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/kolibra/mingw64.cmake"
done_stage

# 3. Build.
stage 3 build "building with $jobs jobs (about 4 minutes on 10 cores, 18 on 2)"
run cmake --build "$work/build" -j "$jobs"
done_stage

# 4. Install; the stamp comes last, so that a prefix without it is never taken for complete.
stage 4 install "installing into $prefix"
run cmake --install "$work/build"
done_stage
{
  echo "source: Debian qt6-base $debian_version (apt-get source qt6-base=$debian_version)"
  echo "jobs: $jobs"
  printf 'stage: %s\n' "${times[@]}"
  echo "configure: ${options[*]}"
} >"$prefix/share/kolibra/qt-build.txt"
cp -r "$log" "$prefix/share/kolibra/logs"
touch "$prefix/.complete"
rm -rf "$work"
rm -f "$work.lock"
say "done: ${times[*]}"
say "Qt $debian_version for Windows x64 is ready in $prefix"
