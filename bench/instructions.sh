#!/bin/sh
# Instructions per path of bench_goals under callgrind: repeatable where wall times on a busy machine
# are not. Usage: bench/instructions.sh BUILD_DIR
set -e
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$build/bench/bench_goals" --instructions \
    >"$out/names" 2>"$out/log"
# Dump 2k+1 is goal k's reference, dump 2k+2 its measured path.
k=0
while IFS= read -r name; do
    reference=$(sed -n 's/^summary: //p' "$out/cg.out.$((2 * k + 1))")
    measured=$(sed -n 's/^summary: //p' "$out/cg.out.$((2 * k + 2))")
    awk -v n="$name" -v m="$measured" -v r="$reference" \
        'BEGIN { printf "%-44s %9d / %9d instructions = %5.2f\n", n, m, r, m / r }'
    k=$((k + 1))
done <"$out/names"
