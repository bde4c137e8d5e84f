# Sourced by the end-to-end scripts: starts a private Xvfb and exports DISPLAY.
# Stops it on exit.
start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    if [ ! -s "$fdfile" ]; then
        echo "xvfb: could not start a virtual display" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    trap 'kill $XVFB_PID 2>/dev/null' EXIT
}

# Waits (bounded) for a window titled exactly $1 owned by pid $2; prints its id.
wait_window() {
    local title=$1 pid=$2 id
    for _ in $(seq 1 100); do
        id=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits (bounded) for process $1 to end; its exit code becomes ours. 124 on timeout.
wait_exit() {
    local pid=$1
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    return 124
}
