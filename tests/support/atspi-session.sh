# Sourced by the tests that read the program's window as a screen reader does: an X server of
# their own (Xvfb) with a private session bus and accessibility bus, and the calls a screen
# reader makes. It gives a folder "$work" and ends the processes of "pids" (add the program's)
# and the buses when the script exits; start_session starts the servers. Run the program with
#   DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PROGRAM ...
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # The program writes its last profile as it ends; the folders go only after that.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every wait is bounded: 100 tries of 0.1 s.
wait_for() {
    local i
    for i in $(seq 100); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    fail "$2"
}

a11y_address() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p"
}
# The buses and the X server; sets $address (the accessibility bus) and $display.
start_session() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
    DBUS_SESSION_BUS_PID=$(cat "$work/pid")
    export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
    pids+=($!)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    wait_for '[ -n "$(a11y_address)" ]' "no accessibility bus"
    wait_for '[ -s "$work/display" ]' "no X server"
    address=$(a11y_address)
    display=:$(cat "$work/display")
}

call() {  # BUS-NAME PATH METHOD [ARGS...]
    gdbus call --address "$address" --dest "$1" --object-path "$2" --method "$3" "${@:4}"
}
paths() { grep -o "/org/a11y/atspi/accessible/[0-9a-z]*" || true; }
# The bus names of the applications on the accessibility bus.
apps() {
    call org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
        org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'" || true
}
children_of() {  # APP PATH
    call "$1" "$2" org.a11y.atspi.Accessible.GetChildren 2>/dev/null | paths
}
name() {  # APP PATH
    call "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name |
        sed -n "s/^(<'\(.*\)'>,)$/\1/p"
}
role() {  # APP PATH
    call "$1" "$2" org.a11y.atspi.Accessible.GetRoleName | sed -n "s/^('\(.*\)',)$/\1/p"
}
