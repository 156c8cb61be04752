# shellcheck shell=bash
# The programs a benchmark script starts, each wait bounded; sourced by the scripts.

# Ends a program: asked first, then made to, within 10 s.
stop() {
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Starts an X server of its own (Xvfb, 1920 x 1080, a black root window, so that a window not yet
# drawn is all one colour) and exports its DISPLAY; its process ID is
# left in x_server. Fails when it has not started within 5 s. $1: a folder for its display name.
start_x_server() {
    local display="$1/display"
    exec 4>"$display"
    Xvfb -displayfd 4 -screen 0 1920x1080x24 -br -nolisten tcp -auth /dev/null 2>/dev/null &
    # shellcheck disable=SC2034 # read by the script that sources this
    x_server=$!
    exec 4>&-
    for _ in $(seq 50); do
        [ -s "$display" ] && break
        sleep 0.1
    done
    [ -s "$display" ] || return 1
    DISPLAY=":$(cat "$display")"
    export DISPLAY
}
