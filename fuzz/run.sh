#!/bin/sh
# Runs one fuzz target for a while with its dictionary and seed corpus; what it learns
# goes to a working corpus outside the tree (seeds stay as they are).
#
#   fuzz/run.sh <target> [seconds] [build folder]
#
# target: protocol, frames, zones, routes, world or signin. Defaults: 600 s, build-fuzz.
# Crash, leak and timeout inputs are written to the working folder as crash-*, leak-*,
# timeout-*; replay one with  build-fuzz/fuzz/fuzz_<target> <file>.
set -eu

target=${1:?usage: fuzz/run.sh <target> [seconds] [build folder]}
seconds=${2:-600}
build=${3:-build-fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
work=${LARKSPIRE_FUZZ_WORK:-${TMPDIR:-/tmp}/larkspire-fuzz}/$target

# Inputs large enough for the parser's 64 KiB carry-over and several zone files at once;
# the protocol target also repeats marked messages past the 1 MiB paged-block limit.
# libFuzzer grows its length limit slowly by default; for the two message targets the
# limit is in force from the start (-len_control=0).
len_control=100
case "$target" in
    protocol | world) max_len=131072; len_control=0 ;;
    zones | routes) max_len=65536 ;;
    frames | signin) max_len=16384 ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac

mkdir -p "$work"
cd "$work"
exec "$root/$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -len_control="$len_control" -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 -dict="$root/fuzz/$target.dict" \
    "$work" "$root/fuzz/corpus/$target"
