#!/usr/bin/env bash
# Drives the real program as a person would, on the current display.
# usage: drive.sh BINARY WORKDIR NAME...
# Starts BINARY in WORKDIR; for each NAME, in the same running program: clicks the edit
# box, clears it, types NAME, clicks the convert button and waits (bounded) for the
# message panel. Prints "NAME: MESSAGE" (the panel's message as the program shows and
# logs it) or "NAME: no message", and dismisses the panel. Then checks that the program
# still runs, closes its window as a user would, and exits 0 only after a clean exit.
# CLOSEWIN may name the window-closing helper (default: the one built beside BINARY).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
workdir=$2
shift 2
closewin=${CLOSEWIN:-$(dirname "$binary")/tests/closewin}
log="$workdir/sprindle.log"

# Form layout in window pixels (origin top-left): the edit box and the convert button.
EDIT_X=240 EDIT_Y=154
BUTTON_X=240 BUTTON_Y=236
WAIT_STEPS=80    # tenths of a second to wait for a message
READY_STEPS=300  # tenths of a second to wait for the form to show

(cd "$workdir" && exec "$binary" >"$log" 2>&1) &
pid=$!
if ! win=$(wait_window Sprindle "$pid"); then
    echo "drive: the program opened no window" >&2
    cat "$log" >&2
    exit 1
fi
# The window exists before it shows the form; input sent earlier can be lost.
ready=""
for _ in $(seq 1 "$READY_STEPS"); do
    if grep -q '^GLViewImpl: first frame presented$' "$log" 2>/dev/null; then
        ready=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    echo "drive: the program never showed its form" >&2
    cat "$log" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi

messages() { grep -c '^MessageBox: ' "$log" 2>/dev/null || true; }

for name in "$@"; do
    before=$(messages)
    xdotool mousemove --window "$win" "$EDIT_X" "$EDIT_Y" click 1
    sleep 0.1
    xdotool key ctrl+a BackSpace
    [ -n "$name" ] && xdotool type --delay 15 -- "$name"
    xdotool mousemove --window "$win" "$BUTTON_X" "$BUTTON_Y" click 1
    shown=""
    for _ in $(seq 1 "$WAIT_STEPS"); do
        if [ "$(messages)" -gt "$before" ]; then
            shown=$(grep '^MessageBox: ' "$log" | sed -n "$((before + 1))p" | sed 's/^MessageBox: //')
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$shown" ]; then
        echo "$name: $shown"
        sleep 0.2
        xdotool key Return
        sleep 0.2
    else
        echo "$name: no message"
    fi
done

if ! kill -0 "$pid" 2>/dev/null; then
    echo "drive: the program is no longer running" >&2
    cat "$log" >&2
    exit 1
fi
"$closewin" "$win"
wait_exit "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "drive: the program ended with code $rc" >&2
    cat "$log" >&2
fi
exit "$rc"
