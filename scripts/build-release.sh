#!/usr/bin/env bash
# Installs what is missing and builds an optimised client into build-release/: the
# targets named on the command line (default: the client, larkspire). Prints nothing
# but the build's own progress.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-release"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(larkspire)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPIRE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
