#!/bin/sh
# Runs a test on a private X server (Xvfb) so that it has real windows: activation,
# keyboard focus and window-level key handling, which the offscreen platform does not
# show faithfully. Exits 77 (CTest's skip code) when xvfb-run is missing.
#
#   with-xvfb.sh <test-executable> [arguments...]
set -u

skip_code=77

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test-executable> [arguments...]" >&2
    exit 2
fi

for program in xvfb-run xauth; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "SKIP: $program is not installed; window tests need xvfb and xauth" >&2
        exit "$skip_code"
    fi
done

# Several suites start servers at once: begin the search for a free display at a
# number derived from this process, so parallel runs rarely race for the same one.
first_display=$(( 100 + $$ % 800 ))

export QT_QPA_PLATFORM=xcb
exec xvfb-run --auto-servernum --server-num="$first_display" \
    --server-args="-screen 0 1280x900x24 -nolisten tcp" "$@"
