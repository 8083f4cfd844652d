#!/bin/sh
# Runs a command against a private PulseAudio daemon whose default sink is a null sink, so
# sound can be played, and recorded from the sink's monitor, on a machine without a sound
# card and without touching a desktop's sound server. The daemon has its own home, runtime
# folder and socket, and stops when the command ends, whatever the outcome.
#
# The command sees PULSE_SERVER (the private socket, which also keeps libpulse from
# spawning a daemon of its own) and ARCADE_TEST_SINK, the sink's name: its monitor source
# is "$ARCADE_TEST_SINK.monitor".
set -eu
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

dir=$(mktemp -d)
daemon=""
stop_daemon() {
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop_daemon EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

sink=arcade_null
socket="$dir/native"
mkdir -m 700 "$dir/home" "$dir/run"
# -n skips the desktop's default.pa: the null sink and the socket are all there is. As root
# the daemon only warns that it is meant for a user session; it runs the same.
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config" \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --realtime=no --high-priority=no --log-target="file:$dir/daemon.log" \
    -L "module-null-sink sink_name=$sink" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    </dev/null >/dev/null 2>&1 &
daemon=$!

export PULSE_SERVER="unix:$socket" PULSE_COOKIE="$dir/cookie" ARCADE_TEST_SINK="$sink"
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$daemon" 2>/dev/null; then
        echo "$0: the private PulseAudio daemon did not come up" >&2
        cat "$dir/daemon.log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

status=0
"$@" || status=$?
exit "$status"
