#!/bin/sh
# Runs one fuzz target for a while with its dictionary and seed corpus; what it learns
# goes to a working corpus outside the tree (seeds stay as they are). At the end it
# prints the executions per second.
#
#   fuzz/run.sh <target> [seconds] [build folder]
#
# target: protocol, protocol-long, frames, zones, routes, world, world-long or signin.
# Defaults: 600 s, build-fuzz. The -long runs repeat marked messages past the parser's
# and the scrollback's limits (slow: such an input is up to megabytes of text).
# The working folder holds the corpus (corpus/), the log of the last run (run.log) and
# any crash-*, leak-* or timeout-* input; replay one with  build-fuzz/fuzz/fuzz_<target> <file>.
set -eu

target=${1:?usage: fuzz/run.sh <target> [seconds] [build folder]}
seconds=${2:-600}
build=${3:-build-fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
work=${LARKSPIRE_FUZZ_WORK:-${TMPDIR:-/tmp}/larkspire-fuzz}/$target

# Inputs stay small where small ones reach everything: marked messages stand for long
# ones (protocol-long, world), and route inputs bring the shipped zones in ready parsed
# (a leading empty step). Only the zone target takes whole zone files.
binary=$target
case "$target" in
    protocol-long | world-long) binary=${target%-long}; max_len=4096; export LARKSPIRE_FUZZ_LONG=1 ;;
    protocol | world | signin | routes) max_len=4096 ;;
    frames | zones) max_len=16384 ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac

# The world target keeps one world model for the whole run, so an input may leave
# memory behind that the next one frees; libFuzzer would take that for a leak and run
# the input again with a full leak check, most of the time. Leaks are looked for by the
# targets that make everything afresh for each input.
leaks=1
[ "$binary" = world ] && leaks=0

# The log and the findings stay out of the corpus folder: libFuzzer reads every file
# there as an input at the next start.
corpus=$work/corpus
mkdir -p "$corpus"
cd "$work"
log=$work/run.log
{
    status=0
    "$root/$build/fuzz/fuzz_$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
        -rss_limit_mb=4096 -detect_leaks="$leaks" -print_final_stats=1 -dict="$root/fuzz/$binary.dict" \
        -artifact_prefix="$work/" "$corpus" "$root/fuzz/corpus/$binary" 2>&1 || status=$?
    echo "$status" > "$work/run.status"
} | tee "$log"
# libFuzzer's final statistics: executions in all and per second.
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
echo "$target: ${runs:-?} executions, ${rate:-?} per second"
exit "$(cat "$work/run.status")"
