#!/bin/sh
# Runs a test with the Orca screen reader listening: the desktop's accessibility bus on
# the private session bus, and Orca on it with a scratch home and a debug file of what it
# says (LARKSPIRE_ORCA_DEBUG_FILE). Orca is up, and has said so, before the test starts.
# LARKSPIRE_KEEP_ORCA_LOG=<file> keeps a copy of the debug file after the run.
# Meant innermost, inside with-keyring.sh (the private session bus) and with-xvfb.sh
# (the X server):
#
#   with-keyring.sh with-xvfb.sh with-orca.sh <test-executable> [arguments...]
#
# Without Orca or the accessibility bus the test is skipped (exit 77), except under CI
# (CI=true), where a screen-reader test that cannot run is a failure.
set -u

skip_code=77
here=$(cd "$(dirname "$0")" && pwd)

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test-executable> [arguments...]" >&2
    exit 2
fi

cannot_run() {
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $1 (CI runs the screen-reader tests; scripts/install-deps.sh installs orca)" >&2
        exit 1
    fi
    echo "SKIP: $1" >&2
    exit "$skip_code"
}

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$candidate" ]; then
        launcher=$candidate
        break
    fi
done
[ -n "$launcher" ] || cannot_run "at-spi-bus-launcher is not installed; the screen-reader test needs at-spi2-core"
[ -x /usr/bin/orca ] || cannot_run "orca is not installed; the screen-reader test needs the Orca screen reader"
[ -x /usr/bin/python3 ] || cannot_run "python3 is not installed; Orca needs it"
[ -n "${DISPLAY:-}" ] || cannot_run "no X server; run inside tests/support/with-xvfb.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "${LARKSPIRE_PRIVATE_KEYRING:-}" ] \
    || cannot_run "no private session bus; run inside tests/support/with-keyring.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/larkspire-orca.XXXXXX") || exit 1
mkdir -m 700 "$scratch/prefs" "$scratch/data" "$scratch/cache"
debug_file="$scratch/orca-debug.txt"
launcher_pid=""
orca_pid=""
# Ends a process of ours: asked first, then made to.
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    tries=0
    while kill -0 "$1" 2>/dev/null && [ "$tries" -lt 20 ]; do
        tries=$((tries + 1))
        sleep 0.25
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    if [ -n "${LARKSPIRE_KEEP_ORCA_LOG:-}" ]; then
        cp "$debug_file" "$LARKSPIRE_KEEP_ORCA_LOG" 2>/dev/null
    fi
    stop "$orca_pid"
    stop "$launcher_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

# Orca's own settings live in the scratch folder; none of the user's are read.
export XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache"
export GSETTINGS_BACKEND=memory

"$launcher" --launch-immediately >"$scratch/bus.log" 2>&1 &
launcher_pid=$!
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 40 ] || ! kill -0 "$launcher_pid" 2>/dev/null; then
        echo "FAIL: the accessibility bus did not start:" >&2
        cat "$scratch/bus.log" >&2
        exit 1
    fi
    sleep 0.25
done

# Orca speaks its greeting once it listens to every application on the bus.
/usr/bin/python3 "$here/run-orca.py" --replace -u "$scratch/prefs" --debug-file "$debug_file" \
    >"$scratch/orca.log" 2>&1 &
orca_pid=$!
tries=0
until grep -q "^.* - SPEECH OUTPUT: " "$debug_file" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 120 ] || ! kill -0 "$orca_pid" 2>/dev/null; then
        echo "FAIL: Orca did not start within a minute:" >&2
        tail -n 20 "$scratch/orca.log" "$scratch/bus.log" >&2
        exit 1
    fi
    sleep 0.5
done

export LARKSPIRE_ORCA_DEBUG_FILE="$debug_file"
"$@"
status=$?
exit "$status"
