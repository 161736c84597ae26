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
# Every test's whole output is kept: a test that fails once in a busy parallel run can be
# read afterwards. build/test-logs/ holds a copy of CTest's full log of this run, the
# JUnit report, and one file per failed test, whose output is printed again at the end
# where the console's tail shows it.
logs=test-logs
rm -rf "$logs" Testing/Temporary/LastTestsFailed.log
mkdir -p "$logs"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" \
  --test-output-size-passed 1048576 --test-output-size-failed 16777216 \
  --output-junit "$PWD/$logs/junit.xml" || status=$?
cp Testing/Temporary/LastTest.log "$logs/all-tests.log" 2>/dev/null || true
if [ "$status" -ne 0 ] && [ -s Testing/Temporary/LastTestsFailed.log ]; then
  while IFS=: read -r _ name; do
    # One test's section of the full log: from its "Testing:" line to its elapsed time.
    awk -v name="$name" '
      $0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") { on = 1 }
      on { print }
      on && index($0, "\"" name "\" time elapsed") == 1 { on = 0 }
    ' "$logs/all-tests.log" > "$logs/$name.log"
  done < Testing/Temporary/LastTestsFailed.log
  echo
  echo "==================== output of the failed tests ===================="
  for log in "$logs"/*.log; do
    case "$log" in "$logs/all-tests.log") continue ;; esac
    echo "---------- $(basename "$log" .log) ----------"
    cat "$log"
  done
  echo "Failed tests' logs: $PWD/$logs/ (all-tests.log holds every test's output)"
fi
exit "$status"
