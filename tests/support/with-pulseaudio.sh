#!/bin/sh
# Runs a test against a private PulseAudio server whose one output is a null sink, so the
# test plays real sound through the same client library a player's desktop uses (and can
# record it from the sink's monitor) without a sound card and without touching the
# user's own server. Works headless and as root. Without pulseaudio, pactl and parec
# (pulseaudio-utils) it skips the test, or fails it in CI.
#
#   with-pulseaudio.sh <test-executable> [arguments...]
#
# A test that takes the server away reads its pid from $LARKSPIRE_PULSE_PID_FILE and
# starts it again with `$LARKSPIRE_PULSE_CONTROL --restart [sink name]`: the same socket,
# the same sink unless another name is given (then the default one), and stopped with the
# rest at the end.
set -u

. "$(dirname "$0")/skip-or-fail.sh"

sink=larkspire_test_output

# start_daemon <scratch> [sink]: starts the server in the background, its pid in
# <scratch>/daemon.pid, and waits until it answers with its sink the default; false when it
# does not.
start_daemon() {
    sink=${2:-$sink}
    # -n: no default script, only the sink and the socket. As root PulseAudio warns that it
    # is meant for a user session and runs all the same.
    pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        --realtime=no --high-priority=no --log-level=warning \
        --load="module-null-sink sink_name=$sink sink_properties=device.description=Larkspire-test-output" \
        --load="module-native-protocol-unix socket=$1/runtime/pulse-native auth-anonymous=1" \
        >>"$1/daemon.log" 2>&1 </dev/null &
    echo "$!" >"$1/daemon.pid"
    tries=0
    until pactl info >/dev/null 2>&1; do
        tries=$((tries + 1))
        if ! kill -0 "$(cat "$1/daemon.pid")" 2>/dev/null || [ "$tries" -ge 100 ]; then
            echo "FAIL: the private PulseAudio server did not come up:" >&2
            cat "$1/daemon.log" >&2
            return 1
        fi
        sleep 0.1
    done
    if ! pactl set-default-sink "$sink"; then
        echo "FAIL: the private PulseAudio server has no sink $sink:" >&2
        cat "$1/daemon.log" >&2
        return 1
    fi
}

if [ "${1:-}" = "--restart" ] && [ -n "${LARKSPIRE_PULSE_SCRATCH:-}" ]; then
    start_daemon "$LARKSPIRE_PULSE_SCRATCH" "${2:-}"
    exit
fi

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test-executable> [arguments...]" >&2
    exit 2
fi

need_programs "the audio output tests need pulseaudio and pulseaudio-utils" pulseaudio pactl parec

scratch=$(mktemp -d "${TMPDIR:-/tmp}/larkspire-pulse.XXXXXX") || exit 1
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"

socket="$XDG_RUNTIME_DIR/pulse-native"
# Clients talk to this server only, and never start one of their own.
printf 'autospawn = no\n' >"$scratch/client.conf"
export PULSE_CLIENTCONFIG="$scratch/client.conf"
export PULSE_SERVER="unix:$socket"
unset PULSE_SINK PULSE_SOURCE

listener_pid=""
cleanup() {
    if [ -n "$listener_pid" ]; then
        kill "$listener_pid" 2>/dev/null
        wait "$listener_pid" 2>/dev/null
    fi
    # The server the test left running, the first or one it started again; stopped ones too.
    if [ -s "$scratch/daemon.pid" ]; then
        daemon_pid=$(cat "$scratch/daemon.pid")
        kill -CONT "$daemon_pid" 2>/dev/null
        kill "$daemon_pid" 2>/dev/null
        wait "$daemon_pid" 2>/dev/null # the first is this shell's own
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$daemon_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$daemon_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_daemon "$scratch" || exit 1

# An idle null sink renders up to two seconds ahead and takes back only as much as a new
# stream's latency, so a first sound would wait out that silence. A listener on its
# monitor asking for 30 ms keeps it rendering no further ahead than a sound card would;
# suspending and resuming the sink then drops what it had rendered before.
parec --device="$sink.monitor" --latency-msec=30 --raw >/dev/null 2>>"$scratch/daemon.log" &
listener_pid=$!
tries=0
until [ -n "$(pactl list short source-outputs 2>/dev/null)" ]; do
    tries=$((tries + 1))
    if ! kill -0 "$listener_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
        echo "FAIL: the listener on $sink.monitor did not start:" >&2
        cat "$scratch/daemon.log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! pactl suspend-sink "$sink" 1 || ! pactl suspend-sink "$sink" 0; then
    echo "FAIL: the private PulseAudio server did not restart $sink:" >&2
    cat "$scratch/daemon.log" >&2
    exit 1
fi

export LARKSPIRE_PRIVATE_PULSEAUDIO=1
export LARKSPIRE_TEST_SINK="$sink"
export LARKSPIRE_PULSE_SCRATCH="$scratch"
export LARKSPIRE_PULSE_PID_FILE="$scratch/daemon.pid"
export LARKSPIRE_PULSE_CONTROL="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
"$@"
status=$?
exit "$status"
