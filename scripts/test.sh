#!/usr/bin/env bash
# Installs what is missing, builds everything in parallel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Optimised (-O2) with assertions kept and no debug information: the tests run against code
# compiled the way players get it, and a fault that only an optimising compile shows (such as
# a template instantiated earlier than in a debug build) fails here. ccache, when present,
# makes a rebuild of the same tree quick.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the tree are hashed relative to it, so another clone reuses the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O2" -DLARKSPIRE_WERROR=ON "${launcher[@]}"
cmake --build build --parallel "$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
