# shellcheck shell=bash
# What the benchmarks that compare the program with the desktop's own volume control share: a
# folder of their own ("out"), an X server and a PulseAudio daemon with a null sink "bench" of
# their own, the programs' windows and CPU time. Sourced by the scripts; every wait bounded,
# and every program in "started" ended at exit. Needs "build" set to the build folder.

out="$(mktemp -d)"
started=()
# shellcheck source=bench/bounded-processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/bounded-processes.sh"
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        stop "${started[i]}"
    done
    rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 700 "$out/run"
mkdir "$out/config"
export XDG_RUNTIME_DIR="$out/run" HOME="$out" XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache"
export PULSE_RUNTIME_PATH="$out/run/pulse" PULSE_SERVER="unix:$out/run/pulse/native"
export PULSE_CLIENTCONFIG="$out/client.conf" QT_QPA_PLATFORM=xcb
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths="$1"
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# Starts the X server and the PulseAudio daemon, or ends the script saying why.
start_desktop() {
    if ! start_x_server "$out"; then
        echo "Xvfb did not start within 5 s" >&2
        exit 1
    fi
    started+=("$x_server")
    pulseaudio -n --system=no --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --use-pid-file=no --realtime=no --high-priority=no \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --load="module-null-sink sink_name=bench" 2>"$out/pulseaudio.log" &
    started+=($!)
    if ! wait_for 100 pactl get-sink-volume bench >/dev/null 2>&1; then
        echo "the PulseAudio daemon did not start within 10 s:" >&2
        cat "$out/pulseaudio.log" >&2
        exit 1
    fi
}

# The program's visible top-level window, waited for up to 30 s.
window_of() {
    local id
    for _ in $(seq 300); do
        id="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1)" || true
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    echo "no window of process $1 within 30 s" >&2
    return 1
}

# "x y" on the screen of a point in the window.
on_screen() {
    local place
    place="$(xdotool getwindowgeometry --shell "$1")"
    echo "$(($(grep '^X=' <<<"$place" | cut -d= -f2) + $2))" \
        "$(($(grep '^Y=' <<<"$place" | cut -d= -f2) + $3))"
}

# A value of the skin the demo shows.
# shellcheck disable=SC2154 # build: set by the script that sources this
skin_value() {
    grep -m1 "^$1=" "$build/bin/Skin/Studio Dark/SkinSetting.ini" | tr -d '\r' | cut -d= -f2
}

# CPU time of all of the process's threads in milliseconds.
cpu_ms() {
    sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($12 + $13) * 1000 / hz }'
}

# The median, least and greatest of the first n entries of an array, for the scripts' awk.
# shellcheck disable=SC2034 # read by the scripts that source this
pair_statistics='
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function low(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
    function high(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
'
