#!/bin/sh
# Installs the Debian packages that the sanitizer build and the fuzz targets need (clang with its
# libFuzzer and sanitizer runtimes), when any is missing. Only `make sanitize` and `make fuzz` call it.
set -eu

PACKAGES="clang libclang-rt-dev"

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
    echo "Please install the sanitizer and fuzzing tools:$missing" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    echo "Missing sanitizer and fuzzing tools. Install them with:" >&2
    echo "    sudo apt-get install$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
