#!/usr/bin/env bash
# hardening-check says yes on every line for the executable, with the two answers that Debian 12
# itself imposes, each checked for its real cause:
# - "Control flow integrity: no": the linker marks an executable only when every object carries
#   the IBT/SHSTK property, and Debian 12's C start files do not. Our own code must still be built
#   with -fcf-protection: its functions begin with endbr64.
# - "Stack clash protection: unknown": the compiler probes only frames larger than a page and
#   variable-sized allocations; there must be none, so that no probe is missing.
# Debian 13's hardening-check adds "Branch Protection", arm64's BTI and PAC marks (-mbranch-protection),
# on every architecture; on x86 it can only say no, where the control-flow check above stands for it.
# usage: check_hardening.sh executable
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
report=$(hardening-check "$exe" || true)
echo "$report"
[ "$(sed -n 1p <<<"$report")" = "$exe:" ] || fail "hardening-check did not check $exe"

code=$(objdump -d --no-show-raw-insn "$exe")
lines=0 branch_line=0
while IFS= read -r line; do
  lines=$((lines + 1))
  case $line in
    *": yes"*) ;;
    " Control flow integrity: no, not found!")
      # the C start files bring two of their own
      marks=$(grep -c $'\tendbr64' <<<"$code" || true)
      [ "$marks" -ge 100 ] || fail "only $marks endbr64 instructions: the code is not built with -fcf-protection" ;;
    " Stack clash protection: unknown, no -fstack-clash-protection instructions found")
      # sub $imm,%rsp with a frame of a page or more, or a frame sized at run time
      # (16 hex digits are negative: an addition to %rsp)
      big=
      while read -r hex; do
        if [ ${#hex} -lt 16 ] && (( 16#$hex >= 4096 )); then big+=" 0x$hex"; fi
      done < <(sed -nE 's/.*\tsub +\$0x([0-9a-f]+),%rsp$/\1/p' <<<"$code")
      [ -z "$big" ] || fail "frames of a page or more without stack clash probes:$big"
      if grep -qE $'\tsub +%[a-z0-9]+,%rsp' <<<"$code"; then fail "a frame sized at run time has no stack clash probe"; fi ;;
    " Branch Protection: no, not found!")
      case $(dpkg --print-architecture) in
        amd64 | i386) branch_line=1 ;;
        *) fail "hardening-check:$line" ;;
      esac ;;
    *) fail "hardening-check:$line" ;;
  esac
done < <(sed 1d <<<"$report")
[ "$lines" -eq $((7 + branch_line)) ] || fail "expected the $((7 + branch_line)) checks of hardening-check, got $lines"
echo "$exe is hardened: no frame needs stack clash probes, control-flow marks in all our code"
