#!/bin/sh
# Runs a test on a private X server (Xvfb) so that it has real windows: activation,
# keyboard focus and window-level key handling, which the offscreen platform does not
# show faithfully. Without xvfb-run and xauth it skips the test (CTest's skip code 77),
# or fails it in CI.
#
#   with-xvfb.sh <test-executable> [arguments...]
set -u

. "$(dirname "$0")/skip-or-fail.sh"

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test-executable> [arguments...]" >&2
    exit 2
fi

need_programs "window tests need xvfb and xauth" xvfb-run xauth

# Several suites start servers at once: begin the search for a free display at a
# number derived from this process, so parallel runs rarely race for the same one.
first_display=$(( 100 + $$ % 800 ))

export QT_QPA_PLATFORM=xcb
exec xvfb-run --auto-servernum --server-num="$first_display" \
    --server-args="-screen 0 1280x900x24 -nolisten tcp" "$@"
