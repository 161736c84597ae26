#!/bin/sh
# Runs a test under a private session bus with its own unlocked keyring, so the test
# talks to a real Secret Service without touching the user's. Works headless and as
# root. Without dbus and gnome-keyring it skips the test (CTest's skip code 77), or fails
# it in CI.
#
#   with-keyring.sh <test-executable> [arguments...]
set -u

. "$(dirname "$0")/skip-or-fail.sh"

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test-executable> [arguments...]" >&2
    exit 2
fi

if [ -z "${LARKSPIRE_KEYRING_INNER:-}" ]; then
    need_programs "the keyring test needs dbus and gnome-keyring" dbus-run-session dbus-update-activation-environment gnome-keyring-daemon
    LARKSPIRE_KEYRING_INNER=1 exec dbus-run-session -- "$0" "$@"
fi

# Inside the private bus.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/larkspire-keyring.XXXXXX") || exit 1
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
# What the private bus starts on demand (the desktop's accessibility bus and its registry)
# lives in the same scratch home and runtime folder. The bus itself started before them,
# with the caller's: tests running side by side then shared one accessibility bus socket
# and waited out each other's timeouts.
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME

daemon_pid=""
cleanup() {
    if [ -n "$daemon_pid" ]; then
        kill "$daemon_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# --login unlocks a fresh login keyring with the password on standard input; --start
# then adds the Secret Service on the bus. Both print environment lines we do not need.
if ! printf 'pw' | gnome-keyring-daemon --daemonize --login >"$scratch/login.env" 2>"$scratch/daemon.log"; then
    echo "FAIL: gnome-keyring-daemon --login did not start:" >&2
    cat "$scratch/daemon.log" >&2
    exit 1
fi
if ! gnome-keyring-daemon --start --components=secrets >"$scratch/start.env" 2>>"$scratch/daemon.log"; then
    echo "FAIL: gnome-keyring-daemon --start did not start the secret service:" >&2
    cat "$scratch/daemon.log" >&2
    exit 1
fi
daemon_pid=$(sed -n 's/^GNOME_KEYRING_PID=//p' "$scratch/login.env" "$scratch/start.env" | head -n 1)

export LARKSPIRE_PRIVATE_KEYRING=1
"$@"
status=$?
exit "$status"
