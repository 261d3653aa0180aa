#!/bin/sh
# Runs ordalis-cli check, compile and dump over COUNT generated configurations (valid, edge and
# hand-edited shapes, see tests/support/ConfigGenerator.h). Exit codes 0, 1 and 2 are answers; a
# signal, any other exit code or a sanitizer report on standard error fails the sweep.
# Usage: scripts/cli-sweep.sh BUILD_DIR [COUNT] [SEED]
set -u

BUILD_DIR=${1:?usage: cli-sweep.sh BUILD_DIR [COUNT] [SEED]}
COUNT=${2:-300}
SEED=${3:-20240613}
CLI="$BUILD_DIR/dist/ordalis-cli"
GEN="$BUILD_DIR/tests/support/gen_configs"
WORK="$BUILD_DIR/cli-sweep"

for tool in "$CLI" "$GEN"; do
    if [ ! -x "$tool" ]; then
        echo "cli-sweep: $tool is missing; build $BUILD_DIR first" >&2
        exit 1
    fi
done

rm -rf "$WORK"
mkdir -p "$WORK"
"$GEN" "$WORK/configs" "$COUNT" "$SEED" || exit 1

failures=0
runs=0
# run NAME ARGS...: one call of the tool, judged by its exit status and its standard error.
run() {
    name=$1
    shift
    runs=$((runs + 1))
    "$CLI" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
    status=$?
    if [ "$status" -gt 2 ] || grep -q -E "runtime error:|Sanitizer|==[0-9]+==ERROR" "$WORK/err"; then
        failures=$((failures + 1))
        echo "FAIL ($status): ordalis-cli $* [$name]"
        grep -F "$name:" "$WORK/configs/index.txt" | head -n 1
        head -n 60 "$WORK/err"
    fi
}

for dir in "$WORK"/configs/*/; do
    dir=${dir%/}
    name=$(basename "$dir")
    run "$name" check "$dir"
    run "$name" compile "$dir"
    for bank in "$dir"/bin/bank1.bin "$dir"/bin/bank2.bin; do
        [ -f "$bank" ] || continue
        run "$name" dump "$bank"
        run "$name" dump "$bank" --json --show-keys
    done
done

configs=$(find "$WORK/configs" -mindepth 1 -maxdepth 1 -type d | wc -l)
echo "cli-sweep: $configs configurations, $runs runs of ordalis-cli, $failures failed"
[ "$failures" -eq 0 ]
