#!/usr/bin/env bash
# Builds Qt for Windows x64 (qtbase, shared libraries) from Debian 13's own qt6-base source, for
# the Windows build of the whole program. Debian packages no Qt for Windows, but its source: the
# Qt 6.8 LTS release that Debian's security team maintains for Debian 13.
#
# Debian 13 supplies everything for it, in a Debian 13 chroot (tools/debian13-chroot.sh):
#   - the host tools (moc, rcc, uic and the rest) as packaged, qt6-base-dev-tools of the same
#     version: the Windows build of the program runs them on the build machine, whose C library
#     may be older, so tools/qt-host-tools.sh gives them their own (they need not be built: that
#     took two cores six minutes);
#   - the compiler for the libraries and plugins, MinGW-w64 (GCC 14, MinGW-w64 12): Debian 12's
#     MinGW-w64 10 lacks the UI Automation interfaces that Qt 6.8's accessibility uses, and its
#     GCC 12 fails on -fstack-clash-protection.
# The compiler's run-time DLLs go into the prefix's bin/ beside Qt's, which were linked with them.
# Debian 12's MinGW-w64 on this source: GCC 12 stops with an internal compiler error
# (i386_pe_seh_unwind_emit) on PCRE2 under -fstack-clash-protection; without that flag Qt6Core.dll
# lacks __stack_chk_fail; with libssp, the windows platform plugin stops at MinGW-w64 10's
# uiautomationcoreapi.h.
#
# Six stages, each with its log in <prefix>.work/log/ and its time in share/kolibra/qt-build.txt:
#   1 toolchain   a fresh copy of the Debian 13 chroot with MinGW-w64, CMake, Ninja, the host tools
#   2 fetch       the source through apt-get source (private deb-src list and apt state)
#   3 host-tools  the packaged host tools into the prefix's host/ (tools/qt-host-tools.sh)
#   4 configure, 5 build, 6 install   qtbase for Windows in the chroot, as the options below say
# The program's Windows build then uses the build machine's MinGW-w64 and links its run time
# statically; Qt's DLLs load theirs from the prefix.
#
# The result goes into a cache outside the source tree, keyed by the Qt source's Debian version,
# the MinGW compiler's version and a hash of everything else that goes into the build, so that
# every tree and every later run on the machine reuses it and `make clean` leaves it:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/kolibra/qt-<debian version>-mingw64-gcc<version>-<hash>/
# That prefix is complete only when it holds the stamp file .complete, written last.
#
#   tools/build-qt-windows.sh [-j N]        build unless complete (N defaults to JOBS or nproc)
#   tools/build-qt-windows.sh --print-prefix  print the prefix, build nothing
#
# Needs root (the chroot), or sudo. The source comes through apt with a private deb-src list, made from
# the chroot's sources (the machine's own Debian mirror), and private apt state, so the system's
# sources and lists stay as they are; apt checks the archive's signature and the files' hashes.
# Scratch (source, chroot, build trees, logs) lives next to the prefix in <prefix>.work/; it is
# kept after a failure, so that a rerun resumes with the fetched source, and removed once the
# prefix is complete.
set -euo pipefail
here=$(realpath "$(dirname "$0")")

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

# The versions, fixed so that a build is the same on every machine. Debian's archive keeps only a
# suite's current versions: when apt no longer finds one, raise it to Debian 13's current one.
qt_debian=6.8.2+dfsg-9+deb13u2
mingw_gcc=14.2.0-19+27+b1        # g++-mingw-w64-x86-64-posix
mingw_dev=12.0.0-5               # mingw-w64-x86-64-dev (headers and import libraries)
mingw_packages=("g++-mingw-w64-x86-64-posix=$mingw_gcc" "gcc-mingw-w64-x86-64-posix=$mingw_gcc"
  "gcc-mingw-w64-x86-64-posix-runtime=$mingw_gcc" "mingw-w64-x86-64-dev=$mingw_dev")
# Qt's host tools of the same version (qmake6 too: the Windows Qt's qmake support asks for it).
host_packages=("qt6-base-dev-tools=$qt_debian" "qmake6=$qt_debian" "qmake6-bin=$qt_debian")
# Qt's German texts of the same Qt version (arch-independent data, no build needed).
chroot_packages=("${mingw_packages[@]}" "${host_packages[@]}" cmake ninja-build perl qt6-translations-l10n)

# The compilers, as a toolchain file of the prefix's own: the prefix's qt.toolchain.cmake loads
# it, so it must not point into a source tree that may move. They are the program's own
# (cmake/toolchains/mingw-w64-compilers.cmake), copied without its comments.
toolchain_file=$here/../cmake/toolchains/mingw-w64-compilers.cmake

# code_of FILE: the lines of a shell or CMake file that do something, without whole-line comments
# and blank lines (every line of a here-document kept: it is text the script writes).
code_of() {
  awk 'doc != "" { print; if ($0 == doc) doc = ""; next }
       /^[[:space:]]*(#|$)/ { next }
       { print }
       match($0, /<<-?[\047"]?[A-Za-z_]+/) { doc = substr($0, RSTART, RLENGTH); sub(/^<<-?[\047"]?/, "", doc) }' "$1"
}

# What the program needs of qtbase, and nothing else. Debian's source lacks src/3rdparty/wintab
# (removed for its licence), hence no tablet events. Qt 6.8 compiles its Windows font code only
# with DirectWrite and Direct2D together; the DirectWrite 3 font database stays off, so that Qt
# keeps the GDI font database, as before, and Direct2D 1.1 too, which would only add the direct2d
# platform plugin. The third-party libraries are Qt's bundled copies: MinGW has none of them.
# It is a unity build (Qt's QT_UNITY_BUILD: a library's sources compiled in batches,
# where Qt allows it; QtGui it keeps apart on Windows), which takes two cores 25 minutes instead
# of 42.
options=(
  -G Ninja
  -DQT_UNITY_BUILD=ON
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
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
  -DFEATURE_direct2d=ON
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_directwrite=ON
  -DFEATURE_directwrite3=OFF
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
)
# The key covers what makes Qt's bytes: the options, the compilers, the packages and what
# qt-host-tools.sh does; an edited comment costs no new build.
key=$(printf '%s\n' "${options[@]}" "$(code_of "$toolchain_file")" "${chroot_packages[@]}" \
  "$(code_of "$here/qt-host-tools.sh")" | sha256sum | cut -c1-10)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kolibra
prefix=$cache/qt-$qt_debian-mingw64-gcc${mingw_gcc%%-*}-$key

if [ $print_prefix -eq 1 ]; then
  echo "$prefix"
  exit 0
fi
if [ -e "$prefix/.complete" ]; then
  say "Qt $qt_debian for Windows x64 is ready in $prefix"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  # The Debian 13 chroot needs root: the build runs through sudo, into this user's cache, and the
  # prefix is this user's again afterwards.
  command -v sudo >/dev/null || die "needs root for the Debian 13 chroot that holds its MinGW-w64, and sudo is not installed"
  say "the Debian 13 chroot needs root: building through sudo"
  mkdir -p "$cache"
  sudo env XDG_CACHE_HOME="$(dirname "$cache")" "$0" -j "$jobs"
  sudo chown -R "$(id -u):$(id -g)" "$prefix"
  exit 0
fi

work=$prefix.work
mkdir -p "$work"
# One build per prefix at a time; a second run waits and then finds it complete.
exec 8>"$work.lock"
if ! flock -n 8; then
  say "waiting for the build of $prefix that is running already"
  flock 8
fi
if [ -e "$prefix/.complete" ]; then
  say "Qt $qt_debian for Windows x64 is ready in $prefix"
  exit 0
fi

log=$work/log
mkdir -p "$log"
stage_start=0
stage() {  # stage N NAME DESCRIPTION...
  stage_name=$2
  stage_start=$SECONDS
  say "[$1/6] ${*:3}"
}
fail() {
  tail -n 40 "$log/$stage_name" >&2
  die "$stage_name failed after $((SECONDS - stage_start)) s; the whole log is $log/$stage_name"
}
run() {  # runs a command with its output into the stage's log, shows the log's end on failure
  "$@" >>"$log/$stage_name" 2>&1 || fail
}
# The chroot's commands run in the background, so that a signal to this script ends them at once
# (ending the chroot's runner ends everything inside it).
root=$work/root
chroot_tool=$here/debian13-chroot.sh
child=
inside() {  # inside COMMAND...: runs COMMAND in the chroot, its output into the stage's log
  "$chroot_tool" run "$root" "$@" >>"$log/$stage_name" 2>&1 &
  child=$!
  wait "$child" || { child=; fail; }
  child=
}
cleanup() {
  if [ -n "$child" ]; then kill -KILL "$child" 2>/dev/null || true; wait "$child" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
done_stage() { times+=("$stage_name $((SECONDS - stage_start)) s"); }
times=()

# 1. The Debian 13 chroot with its MinGW-w64, made anew from the cached base; the packages that
# apt fetched stay in the chroot tool's cache for the next build.
stage 1 toolchain "a Debian 13 chroot with MinGW-w64 $mingw_gcc"
run "$chroot_tool" new "$root"
inside sh -c 'apt-get -q update && DEBIAN_FRONTEND=noninteractive apt-get -q -y install --no-install-recommends "$@"' \
  sh "${chroot_packages[@]}"
run "$chroot_tool" save "$root"
done_stage

# 2. The source, with Debian's patches applied (dpkg-source also checks the .dsc's hashes).
source_dir=$work/src
stage 2 fetch "fetching Debian's qt6-base $qt_debian source"
if [ ! -e "$work/src.ready" ]; then
  apt_dir=$work/apt
  rm -rf "$apt_dir" "$source_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$source_dir"
  # The chroot's own sources, for source packages.
  sed 's/^Types:.*/Types: deb-src/' "$root/etc/apt/sources.list.d/debian.sources" \
    >"$apt_dir/sources.list.d/debian.sources"
  : >"$apt_dir/sources.list"
  apt=(apt-get -q
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)")
  run "${apt[@]}" update
  (cd "$source_dir" && run "${apt[@]}" source "qt6-base=$qt_debian")
  touch "$work/src.ready"
fi
qt_source=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$qt_source" ] || die "no qt6-base source directory in $source_dir"
done_stage

# Inside the chroot, the prefix has its final path, so that what Qt writes of it holds once the
# prefix is moved out; the host tools go into its host/, where the Windows Qt records them.
staged=$root$prefix

# 3. The host tools, Debian's own, with what they need to run (tools/qt-host-tools.sh); the
# CMake files that say where they are come from qt6-base-dev, unpacked only.
host_cmake=$prefix/host/lib/x86_64-linux-gnu/cmake
stage 3 host-tools "Debian's host tools of Qt $qt_debian into $prefix/host"
run cp "$here/qt-host-tools.sh" "$root/qt-host-tools.sh"
inside sh -c 'cd /tmp && apt-get -q download "qt6-base-dev=$1" && bash /qt-host-tools.sh "$2" /tmp/qt6-base-dev_*.deb' \
  sh "$qt_debian" "$prefix/host"
done_stage

# 4. Configure, out of the source tree.
stage 4 configure "configuring for Windows x64 (MinGW-w64 $mingw_gcc, host tools in $prefix/host)"
rm -rf "$root/src" "$root/build"
cp -a "$qt_source" "$root/src"
mkdir -p "$staged/share/kolibra"
code_of "$toolchain_file" >"$staged/share/kolibra/mingw64.cmake"
inside cmake -S /src -B /build "${options[@]}" -DQT_HOST_PATH="$prefix/host" \
  -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/kolibra/mingw64.cmake"
done_stage

# 5. Build.
stage 5 build "building with $jobs jobs (about 18 minutes on two cores)"
inside cmake --build /build -j "$jobs"
done_stage

# 6. Install, with what a Windows package needs besides: the compiler's run-time DLLs, the
# copyright files of the Qt source and of the compiler, and Qt's German texts. The stamp comes
# last, so that a prefix without it is never taken for complete.
stage 6 install "installing into $prefix"
inside cmake --install /build
gcc_lib=$root/usr/lib/gcc/x86_64-w64-mingw32/${mingw_gcc%%.*}-posix
run cp "$gcc_lib/libstdc++-6.dll" "$gcc_lib/libgcc_s_seh-1.dll" "$root/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll" \
  "$staged/bin/"
run cp "$qt_source/debian/copyright" "$staged/share/kolibra/qt6-base-copyright"
run cp "$root/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright" "$staged/share/kolibra/gcc-runtime-copyright"
run cp "$root/usr/share/doc/mingw-w64-x86-64-dev/copyright" "$staged/share/kolibra/mingw-w64-copyright"
mkdir -p "$staged/translations"
run cp "$root/usr/share/qt6/translations/qtbase_de.qm" "$staged/translations/"
translations=$("$chroot_tool" run "$root" dpkg-query -W -f='${Version}' qt6-translations-l10n)
done_stage
{
  echo "source: Debian qt6-base $qt_debian (apt-get source qt6-base=$qt_debian)"
  echo "compiler: Debian 13's MinGW-w64, g++-mingw-w64-x86-64-posix $mingw_gcc, mingw-w64-x86-64-dev $mingw_dev"
  echo "host tools: Debian 13's qt6-base-dev-tools $qt_debian"
  echo "translations: Debian qt6-translations-l10n $translations"
  echo "jobs: $jobs on $(nproc) cores"
  printf 'stage: %s\n' "${times[@]}"
  echo "configure: ${options[*]}"
} >"$staged/share/kolibra/qt-build.txt"
cp -r "$log" "$staged/share/kolibra/logs"
rm -rf "$prefix"
mv "$staged" "$prefix"
touch "$prefix/.complete"
rm -rf "$work"
rm -f "$work.lock"
say "done: ${times[*]}"
say "Qt $qt_debian for Windows x64 is ready in $prefix"
