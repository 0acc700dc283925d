#!/usr/bin/env bash
# Builds the Debian package that users install, build-package/kolibra_*.deb, as `make package`
# does (tools/build-package.sh), and names it; the build's output only when it fails.
# usage: build_deb.sh source-dir   (JOBS in the environment: parallel jobs)
set -euo pipefail
source=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$source/tools/build-package.sh" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
ls "$source"/build-package/kolibra_*.deb "$source"/build-package/kolibra-dbgsym_*.ddeb
