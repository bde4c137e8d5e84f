#!/usr/bin/env bash
# Starts the real program on a virtual display: its window is titled "Sprindle" and is
# 480 x 320, and it exits 0 when closed as a user would. Without a display it fails
# with one clear line.
# usage: smoke.sh BINARY CLOSEWIN
set -u
binary=$1 closewin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
fail() { echo "smoke: $*" >&2; exit 1; }

out=$(cd "$work" && env -u DISPLAY "$binary" 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "exit code 0 without a display"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line without a display, got: $out"
printf '%s\n' "$out" | grep -q "no display" || fail "unclear message without a display: $out"

start_xvfb || exit 1
(cd "$work" && exec "$binary" >"$work/log.txt" 2>&1) &
pid=$!
win=$(wait_window Sprindle "$pid") || fail "no window titled Sprindle; log: $(cat "$work/log.txt")"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "480x320" ] || fail "window is $geometry, expected 480x320"
kill -0 "$pid" 2>/dev/null || fail "program ended on its own"
"$closewin" "$win" || fail "could not ask the window to close"
wait_exit "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after closing; log: $(cat "$work/log.txt")"
rm -rf "$work"
echo "smoke: window Sprindle 480x320, clean exit"
