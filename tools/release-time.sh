#!/usr/bin/env bash
# Prints the time of the newest entry of the changelog, in seconds since the epoch: the one place
# the release's date comes from (the manual page, the metainfo, SOURCE_DATE_EPOCH of every
# package).
# usage: tools/release-time.sh [CHANGELOG]   (default: data/debian/changelog)
set -euo pipefail
changelog=${1:-$(dirname "$0")/../data/debian/changelog}
# The trailer of the newest entry: " -- Name <mail>  Tue, 22 Dec 2026 09:00:00 +0000"
stamp=$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)
[ -n "$stamp" ] || { echo "release-time.sh: no entry trailer in $changelog" >&2; exit 1; }
date -u -d "$stamp" +%s
