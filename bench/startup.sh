#!/bin/sh
# Start-up of whole processes under a display of their own (Xvfb), timed by hyperfine: the
# configurator until its main window is first painted, against a program showing one label in the
# same font and against an empty window. Three hyperfine runs; the ratio of medians of each run,
# printed as the minimum and median of the three. Usage: bench/startup.sh BUILD_DIR
set -eu
build=${1:-build}
program="$build/bench/startup_process"
if ! command -v hyperfine >/dev/null 2>&1 || ! command -v xvfb-run >/dev/null 2>&1; then
    echo "start-up to the main window painted: hyperfine or xvfb-run missing (make bench-deps)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program/PROJECTS/Plant A/bin"
printf '%s' '<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj><lastipadd><ipaddress>10.0.0.5</ipaddress></lastipadd><lastlang><language>English</language></lastlang></Conf_Settings>' \
    >"$work/program/Ordalis.xml"

cat >"$work/run.sh" <<SCRIPT
#!/bin/sh
for run in 1 2 3; do
    hyperfine -N --style none --warmup 3 --runs \${BENCH_STARTS:-20} --export-json "$work/run\$run.json" \
        "$program main '$work/program'" "$program label" "$program empty" >/dev/null
done
SCRIPT
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/run.sh"

python3 - "$work" <<'PY'
import json, statistics, sys
work = sys.argv[1]
runs = [json.load(open(f"{work}/run{i}.json"))["results"] for i in (1, 2, 3)]
def medians(r):
    return {k: r[i]["median"] for i, k in enumerate(("main", "label", "empty"))}
ms = [medians(r) for r in runs]
for ref, limit in (("label", 1.3), ("empty", 0)):
    ratios = [m["main"] / m[ref] for m in ms]
    main = statistics.median(m["main"] for m in ms) * 1000
    other = statistics.median(m[ref] for m in ms) * 1000
    line = "start-up, main window painted / %-13s %5.2f min %5.2f median  (%.1f / %.1f ms)" % (
        "one label" if ref == "label" else "empty window", min(ratios), statistics.median(ratios), main, other)
    if limit:
        line += "  goal <= %.1f  %s" % (limit, "PASS" if statistics.median(ratios) <= limit else "FAIL")
    print(line)
PY
