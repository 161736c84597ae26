#!/usr/bin/env bash
# Installs what is missing, builds everything in parallel and runs every test; then builds
# the connection and audio libraries and their tests again under the sanitizers and runs
# those.
#
#   scripts/test.sh [stage...]
#
# With no argument it runs every stage; otherwise only those named: `optimised` (build/),
# `asan` (build-asan/) and `tsan` (build-tsan/). LARKSPIRE_JOBS sets how many builds and
# tests run at once (the number of cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(optimised asan tsan)
for stage in "${stages[@]}"; do
  case "$stage" in
    optimised | asan | tsan) ;;
    *)
      echo "usage: $0 [optimised] [asan] [tsan]" >&2
      exit 2
      ;;
  esac
done
runs() { [[ " ${stages[*]} " == *" $1 "* ]]; }
jobs=${LARKSPIRE_JOBS:-$(nproc)}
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

# Runs CTest in a build folder with the arguments given, keeping every test's whole output:
# a test that fails once in a busy parallel run can be read afterwards. <folder>/test-logs/
# holds a copy of CTest's full log of this run, the JUnit report, and one file per failed
# test, whose output is printed again at the end where the console's tail shows it.
run_ctest() {
  local dir=$1
  shift
  local logs="$dir/test-logs"
  rm -rf "$logs" "$dir/Testing/Temporary/LastTestsFailed.log"
  mkdir -p "$logs"
  local status=0
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
    --test-output-size-passed 1048576 --test-output-size-failed 16777216 \
    --output-junit "$PWD/test-logs/junit.xml" "$@") || status=$?
  cp "$dir/Testing/Temporary/LastTest.log" "$logs/all-tests.log" 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    while IFS=: read -r _ name; do
      # One test's section of the full log: from its "Testing:" line to its elapsed time.
      awk -v name="$name" '
        $0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") { on = 1 }
        on { print }
        on && index($0, "\"" name "\" time elapsed") == 1 { on = 0 }
      ' "$logs/all-tests.log" > "$logs/$name.log"
    done < "$dir/Testing/Temporary/LastTestsFailed.log"
    echo
    echo "==================== output of the failed tests ($dir) ===================="
    for log in "$logs"/*.log; do
      case "$log" in "$logs/all-tests.log") continue ;; esac
      echo "---------- $(basename "$log" .log) ----------"
      cat "$log"
    done
    echo "Failed tests' logs: $PWD/$logs/ (all-tests.log holds every test's output)"
  fi
  return "$status"
}

status=0
if runs optimised; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O2" -DLARKSPIRE_WERROR=ON "${launcher[@]}"
  cmake --build build --parallel "$jobs"
  run_ctest build --parallel "$jobs" || status=$?
fi

# The connection's socket is read on a thread of its own, and so is the music's output, so
# a fault there can hide behind glibc keeping freed memory intact. build-asan builds the
# connection and audio libraries, the test fixtures and their tests (nothing else of the
# tree) with AddressSanitizer and UBSan, at -O1 with line numbers for readable reports.
# Any report of a sanitizer fails its test, however the program ends: a fault or undefined
# behaviour ends it at once, endProcess makes the leak check that std::_Exit skips, and
# CTest fails every test whose output holds a report's first line (cmake/Larkspire.cmake).
sanitize_started=$SECONDS
suppressions="$PWD/tests/support/sanitizers"
if runs asan; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O1 -g" -DLARKSPIRE_WERROR=ON \
    -DLARKSPIRE_SANITIZE=address,undefined -DLARKSPIRE_BUILD_BENCH=OFF "${launcher[@]}"
  cmake --build build-asan --parallel "$jobs" --target connection_tests support_tests audio_tests
  # Leaks are checked, except in what the suppressions name: allocations Qt and the desktop
  # libraries make once and keep to the end of the process (each line there says which).
  ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest build-asan --parallel "$jobs" -R '^(connection|support|audio)_' || status=$?
fi

# build-tsan builds the audio library and its tests with ThreadSanitizer: the engines on the
# main thread and the music's output thread share the mixer. The first race ends its test
# with ThreadSanitizer's status (halt_on_error), which a program ending through std::_Exit
# would otherwise not get. Races between threads of PulseAudio and Qt, which are not built
# with it, are named in tsan.supp by the libraries' own functions, each with its reason;
# sanitizers_TestRaceReports shows that a race of the client's own is still reported.
# (QProcess starts parec there after threads exist.)
if runs tsan; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O1 -g" -DLARKSPIRE_WERROR=ON \
    -DLARKSPIRE_SANITIZE=thread -DLARKSPIRE_BUILD_BENCH=OFF "${launcher[@]}"
  cmake --build build-tsan --parallel "$jobs" --target audio_tests sanitizers_tests
  TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:die_after_fork=0:halt_on_error=1:exitcode=66" \
    run_ctest build-tsan --parallel "$jobs" -R '^(audio|sanitizers)_' || status=$?
fi
if runs asan || runs tsan; then
  echo "Sanitizer builds and runs: $(( (SECONDS - sanitize_started) / 60 )) min $(( (SECONDS - sanitize_started) % 60 )) s"
fi
exit "$status"
