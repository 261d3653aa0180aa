#!/bin/sh
# Installs the Debian/Ubuntu packages a task needs, when any is missing. Each argument names a
# group; the program's own group comes with every other:
#   program      build and run the configurator and ordalis-cli (make run)
#   tests        the test suite (make test)
#   bench        the benchmarks (make bench)
#   package      the .deb and .tar.gz packages (make package)
#   screenshots  the screenshots of the windows under a virtual display (make screenshots)
#   sanitize     clang with its libFuzzer and sanitizer runtimes (make sanitize, make fuzz)
set -eu

PROGRAM="cmake ninja-build g++ make pkg-config qt6-base-dev libpugixml-dev ccache"
PACKAGES="$PROGRAM"
for group in "$@"; do
    case "$group" in
    program) ;;
    tests) PACKAGES="$PACKAGES libgtest-dev" ;;
    bench) PACKAGES="$PACKAGES libbenchmark-dev libgtest-dev valgrind hyperfine xvfb xauth" ;;
    package) PACKAGES="$PACKAGES dpkg-dev file" ;;
    screenshots) PACKAGES="$PACKAGES xvfb xauth" ;;
    sanitize) PACKAGES="$PACKAGES clang libclang-rt-dev" ;;
    *)
        echo "setup-deps: unknown group '$group'" >&2
        exit 2
        ;;
    esac
done

# Without dpkg this is not a Debian-like system: leave finding the libraries to CMake.
if ! command -v dpkg-query >/dev/null 2>&1; then
    exit 0
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Please install the build dependencies:$missing" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    echo "Missing build dependencies. Install them with:" >&2
    echo "    sudo apt-get install$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
