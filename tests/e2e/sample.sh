#!/usr/bin/env bash
# The whole tool as a person uses it, on a virtual display: convert the shipped sample
# and compare every frame with its original sprite; then a name with no sheet, whose box
# says so, which writes nothing and leaves the program running.
# usage: sample.sh BINARY COMPARE_FRAMES SOURCE_DIR
set -u
binary=$1 compare=$2 src=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
fail() { echo "sample: $*" >&2; exit 1; }

start_xvfb || exit 1
work=$(mktemp -d)
cp -r "$src/input" "$work/input"
out=$(bash "$here/drive.sh" "$binary" "$work" sample nosuchsheet)
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || fail "drive.sh failed with $rc"
[ "$(printf '%s\n' "$out" | sed -n 1p)" = "sample: Success!" ] || fail "unexpected result for sample"
[ "$(printf '%s\n' "$out" | sed -n 2p)" = "nosuchsheet: No sheet at input/nosuchsheet.plist." ] ||
    fail "unexpected result for nosuchsheet"
[ ! -e "$work/output/nosuchsheet" ] || fail "output written for a missing sheet"
"$compare" "$work/output/sample" "$src/tests/fixtures/sheets/sample_originals" || fail "frames differ from the originals"
rm -rf "$work"
