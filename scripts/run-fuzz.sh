#!/bin/sh
# Runs every fuzz target of BUILD_DIR for SECONDS seconds, each from a copy of its seed corpus in
# fuzz/corpus/<target>/ (the copy grows; the committed corpus stays as it is). A crash, a leak, a
# time-out or a sanitizer report fails the run; the input that caused it is kept in
# BUILD_DIR/fuzz-artifacts/.
# Usage: scripts/run-fuzz.sh BUILD_DIR [SECONDS]
set -u

BUILD_DIR=${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS]}
SECONDS_EACH=${2:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK="$BUILD_DIR/fuzz-work"
ARTIFACTS="$BUILD_DIR/fuzz-artifacts"

rm -rf "$WORK"
mkdir -p "$WORK" "$ARTIFACTS"
failed=""
summary=""
for binary in "$BUILD_DIR"/fuzz/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] || continue
    target=${binary##*/fuzz_}
    corpus="$ROOT/fuzz/corpus/$target"
    if [ ! -d "$corpus" ]; then
        echo "run-fuzz: $corpus is missing" >&2
        failed="$failed $target"
        continue
    fi
    cp -R "$corpus" "$WORK/$target"
    # The images are 40960 bytes; text formats stay small.
    case $target in
        bank_dump) max_len=41000 ;;
        *) max_len=16384 ;;
    esac
    echo "== fuzz_$target for $SECONDS_EACH s"
    "$binary" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$target-" "$WORK/$target" \
        >"$WORK/$target.log" 2>&1 </dev/null
    status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$WORK/$target.log" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        failed="$failed $target"
        echo "fuzz_$target FAILED (exit $status):"
        grep -E -A 40 "ERROR|runtime error|deadly signal|Test unit written" "$WORK/$target.log" | head -n 80
    fi
    summary="$summary
fuzz_$target: ${execs:-?} executions, exit $status"
done
if [ -z "$summary" ]; then
    echo "run-fuzz: no fuzz targets in $BUILD_DIR/fuzz" >&2
    exit 1
fi
echo "run-fuzz:$summary"
if [ -n "$failed" ]; then
    echo "run-fuzz: failed:$failed" >&2
    exit 1
fi
