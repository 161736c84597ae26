#!/usr/bin/env bash
# Installs what is missing, builds everything in parallel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Unoptimised and without debug information: the quickest build for a test run.
# Benchmark figures want an optimised build (see README).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE= -DLARKSPIRE_WERROR=ON
cmake --build build --parallel "$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
