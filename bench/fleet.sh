#!/bin/sh
# A fleet: FLEET_COUNT (1000) generated configuration folders compiled by one ordalis-cli process
# with --jobs FLEET_JOBS (8) against one process per folder. Saving the images waits for the disk
# (each image is flushed before it replaces the old one), so several jobs overlap those waits.
# Three runs of each; the ratio per process / one process, printed as the minimum and median of the
# three. Usage: bench/fleet.sh BUILD_DIR
set -eu
build=${1:-build}
count=${FLEET_COUNT:-1000}
jobs=${FLEET_JOBS:-8}
cli="$build/dist/ordalis-cli"
generator="$build/tests/support/gen_configs"
if [ ! -x "$generator" ]; then
    echo "fleet compile: $generator missing (the tests are not built)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work/fleet" "$count" 20261213 >/dev/null
set -- "$work"/fleet/*

now() { date +%s.%N; }
ratios=""
for run in 1 2 3; do
    start=$(now)
    "$cli" compile --jobs "$jobs" "$@" >/dev/null 2>&1 || true
    one=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    start=$(now)
    for dir in "$@"; do
        "$cli" compile "$dir" >/dev/null 2>&1 || true
    done
    each=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    ratios="$ratios $(awk -v a="$each" -v b="$one" 'BEGIN { print a / b }') $one $each"
done
echo "$ratios" | awk -v n="$count" -v jn="$jobs" '{
    for (i = 0; i < 3; ++i) { r[i] = $(3 * i + 1); one[i] = $(3 * i + 2); each[i] = $(3 * i + 3) }
    # sort the three ratios
    for (i = 0; i < 3; ++i) for (j = i + 1; j < 3; ++j) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
    for (i = 0; i < 3; ++i) for (j = i + 1; j < 3; ++j) if (one[j] < one[i]) { t = one[i]; one[i] = one[j]; one[j] = t }
    for (i = 0; i < 3; ++i) for (j = i + 1; j < 3; ++j) if (each[j] < each[i]) { t = each[i]; each[i] = each[j]; each[j] = t }
    printf "fleet of %d folders, a process each / one process, --jobs %d %6.2f min %6.2f median  (%.2f / %.2f s)  goal >= 5  %s\n",
           n, jn, r[0], r[1], each[1], one[1], (r[1] >= 5 ? "PASS" : "FAIL")
}'
