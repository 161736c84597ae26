#!/usr/bin/env bash
# Plays without a game server: builds the client and the scripted server, starts the
# server on a free loopback port with the demo world (tools/demo/demo.script) and, on a
# loopback port of its own, the scripted generated-content service that the characters
# talk through (tools/demo/demo-service.json); then the client against both, with a
# settings folder and a keyring of its own, thrown away when the client closes. Sign in
# with any name and password; the README lists what to try. Arguments go to the client.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"

if [ "${LARKSPIRE_DEMO_INNER:-}" != 1 ]; then
    "$root/scripts/build-release.sh" larkspire larkspire-scripted-server
    if command -v dbus-run-session >/dev/null 2>&1 && command -v gnome-keyring-daemon >/dev/null 2>&1; then
        # A private session bus: the demo's keyring never meets the desktop's.
        LARKSPIRE_DEMO_INNER=1 exec dbus-run-session -- "$0" "$@"
    fi
    echo "demo: dbus or gnome-keyring is missing; passwords will not be remembered" >&2
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/larkspire-demo.XXXXXX")"
server_pid=""
keyring_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    [ -z "$keyring_pid" ] || kill "$keyring_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$scratch/config" "$scratch/keyring"

if [ "${LARKSPIRE_DEMO_INNER:-}" = 1 ]; then
    # The keyring daemon gets folders of its own; the client keeps the desktop's runtime
    # folder (display, sound) and reaches the keyring over the private bus only. The
    # daemon runs as a job of this script, not on its own, so it ends with the demo.
    mkdir -m 700 "$scratch/keyring/runtime" "$scratch/keyring/data"
    keyring_env=(env XDG_RUNTIME_DIR="$scratch/keyring/runtime" XDG_DATA_HOME="$scratch/keyring/data"
                 HOME="$scratch/keyring")
    printf 'demo' | "${keyring_env[@]}" gnome-keyring-daemon --foreground --login >"$scratch/keyring/daemon.log" 2>&1 &
    keyring_pid=$!
    for _ in $(seq 50); do
        [ ! -S "$scratch/keyring/runtime/keyring/control" ] || break
        sleep 0.1
    done
    "${keyring_env[@]}" gnome-keyring-daemon --start --components=secrets >/dev/null 2>>"$scratch/keyring/daemon.log"
fi

# --quiet keeps what the client sends (the password too) off the terminal.
"$build/tools/larkspire-scripted-server" --quiet --port 0 --service "$root/tools/demo/demo-service.json" \
    "$root/tools/demo/demo.script" >"$scratch/server.out" &
server_pid=$!
port=""
service_port=""
for _ in $(seq 50); do
    port=$(sed -n 's|^listening on ws://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$scratch/server.out")
    service_port=$(sed -n 's|^service on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$scratch/server.out")
    [ -z "$port" ] || [ -z "$service_port" ] || break
    sleep 0.1
done
if [ -z "$port" ] || [ -z "$service_port" ]; then
    echo "demo: the scripted server did not start" >&2
    exit 1
fi
# The client finds the generated-content service on the game host at this port.
mkdir -m 700 "$scratch/config/Larkspire"
printf '[General]\ngenerated_content_port=%s\n' "$service_port" >"$scratch/config/Larkspire/Larkspire.conf"

echo "demo: the demo world listens on 127.0.0.1:$port (its service on port $service_port); sign in with any name and password"
XDG_CONFIG_HOME="$scratch/config" "$build/src/app/larkspire" --uitest-host 127.0.0.1 --uitest-port "$port" "$@"
