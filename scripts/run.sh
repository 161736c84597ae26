#!/usr/bin/env bash
# Installs what is missing, builds an optimised client and starts it. Every argument is
# passed to the client, for example: scripts/run.sh --uitest-host 127.0.0.1 --uitest-port 4280
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-release.sh" larkspire
exec "$root/build-release/src/app/larkspire" "$@"
