#!/bin/sh
# The recorder keeps recorded rows: on a file with one row changed it refuses and writes nothing,
# on a file that lacks the last rows it adds them, and only --change-existing rewrites a row.
#   record_test.sh VECTORS_RECORD EXPECTED_TXT
set -eu
record=$1
expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed '3s/.*/changed/' "$expected" >"$work/changed.txt"
cp "$work/changed.txt" "$work/before.txt"
if "$record" "$work/changed.txt" 2>"$work/log"; then
  echo "a changed row was recorded over"; exit 1
fi
grep -q '^line 3: ' "$work/log" || { echo "the changed row is not named:"; cat "$work/log"; exit 1; }
cmp -s "$work/changed.txt" "$work/before.txt" || { echo "the refused file was written"; exit 1; }

head -n 1000 "$expected" >"$work/short.txt"
"$record" "$work/short.txt" 2>/dev/null
cmp -s "$work/short.txt" "$expected" || { echo "the new rows were not added as recorded"; exit 1; }

"$record" --change-existing "$work/changed.txt" 2>/dev/null
cmp -s "$work/changed.txt" "$expected" || { echo "--change-existing did not rewrite the row"; exit 1; }
echo "recorder keeps, adds and, when told, changes rows"
