#!/usr/bin/env bash
# lintian finds no error and no warning in the package and its debug symbols package
# (information and pedantic tags may stay).
# usage: check_lintian.sh deb-dir
set -euo pipefail
dir=$1
debs=("$dir"/kolibra_*.deb "$dir"/kolibra-dbgsym_*.ddeb)
# lintian's remark that it runs as root is no finding about the package
report=$(lintian --fail-on none --display-info "${debs[@]}" 2>&1 | grep -v '^running with root privileges is not recommended!$' || true)
[ -n "$report" ] && echo "$report"
if grep -E '^[EW]: ' <<<"$report" >/dev/null; then
  echo "FAIL: lintian reports errors or warnings for $(basename "${debs[0]}")" >&2
  exit 1
fi
echo "lintian: no error, no warning for $(basename "${debs[0]}")"
