#!/usr/bin/env bash
# Builds the Debian package build-package/kolibra_VERSION_ARCH.deb and its debug symbols,
# kolibra-dbgsym_VERSION_ARCH.ddeb (make package; the packaging tests build the same one).
# The same sources give the same bytes: the package's time is SOURCE_DATE_EPOCH, from the newest
# changelog entry unless the environment sets one, and files are created under umask 022
# whatever the caller's. The compiler gets Debian's flags alone (dpkg-buildflags, which honours
# DEB_BUILD_OPTIONS such as noopt, with all hardening on).
# usage: tools/build-package.sh   (JOBS in the environment: parallel jobs, default all processors)
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(tools/release-time.sh)
fi
export SOURCE_DATE_EPOCH
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
cmake --build --preset package -j "${JOBS:-$(nproc)}"
rm -f build-package/kolibra_*.deb build-package/kolibra-dbgsym_*.ddeb
(cd build-package && cpack)
