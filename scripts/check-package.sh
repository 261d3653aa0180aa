#!/bin/sh
# Checks the .deb package without installing it: its files, its desktop entry and icons, its
# dependencies, and that the programs it holds start from the unpacked tree.
#   sh scripts/check-package.sh PACKAGE.deb
#   sh scripts/check-package.sh --build BUILD_DIR   (makes the .deb of BUILD_DIR first, in a temporary folder)
set -eu

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if [ "${1:-}" = "--build" ]; then
    cpack -G DEB --config "$2/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || {
        cat "$WORK/cpack.log" >&2
        exit 1
    }
    DEB=$(ls "$WORK"/out/*.deb)
else
    DEB=$1
fi

failures=0
fail() {
    echo "check-package: $*" >&2
    failures=$((failures + 1))
}

dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|' >"$WORK/files"
for path in /usr/bin/ordalis /usr/bin/ordalis-cli /usr/bin/Divorovu_Rozara \
    /usr/share/applications/ordalis.desktop /usr/share/icons/hicolor/scalable/apps/ordalis.svg \
    /usr/share/icons/hicolor/16x16/apps/ordalis.png /usr/share/icons/hicolor/48x48/apps/ordalis.png \
    /usr/share/icons/hicolor/256x256/apps/ordalis.png /usr/share/ordalis/translations/English.lng \
    /usr/share/ordalis/translations/Deutsch.lng /usr/share/ordalis/translations/Italiano.lng \
    /usr/share/ordalis/translations/Français.lng /usr/share/ordalis/translations/Español.lng \
    /usr/share/ordalis/translations/DefaultFlag.bmp /usr/share/doc/ordalis/README.md \
    /usr/share/ordalis/samples/Example/ParGen.xml /usr/share/ordalis/samples/Example/LoRaWAN_SetAccess.xml \
    /usr/share/ordalis/samples/Example/ModbusM_SetAccess.xml; do
    grep -qx "$path" "$WORK/files" || fail "missing $path"
done
# Nothing of a user's data, nothing outside /usr.
grep -E '/(MASTER|PROJECTS|LANGUAGE)(/|$)|Ordalis\.xml' "$WORK/files" && fail "user data in the package"
grep -v '^/usr' "$WORK/files" | grep -v '^/$' && fail "files outside /usr"

[ "$(dpkg-deb -f "$DEB" Package)" = ordalis ] || fail "package name"
depends=$(dpkg-deb -f "$DEB" Depends)
for dep in libqt6widgets6 libqt6network6 libpugixml1v5 qt6-qpa-plugins; do
    echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done

dpkg-deb -x "$DEB" "$WORK/root"
desktop="$WORK/root/usr/share/applications/ordalis.desktop"
for line in "Type=Application" "Exec=ordalis" "Icon=ordalis" "Terminal=false"; do
    grep -qx "$line" "$desktop" || fail "desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi
head -c 8 "$WORK/root/usr/share/icons/hicolor/48x48/apps/ordalis.png" | od -An -c | grep -q 'P   N   G' || fail "48x48 icon is no PNG"

# The unpacked programs start with the system's Qt; the translations are found beside them.
version=$("$WORK/root/usr/bin/ordalis-cli" --version) || fail "ordalis-cli --version"
echo "$version" | grep -q "^ordalis-cli " || fail "version line: $version"
list=$(ORDALIS_WORKSPACE="$WORK/ws" "$WORK/root/usr/bin/ordalis-cli" texts --list) || fail "ordalis-cli texts --list"
echo "$list" | grep -q "^Deutsch	" || fail "bundled translations not found: $list"
[ -x "$WORK/root/usr/bin/ordalis" ] || fail "ordalis is not executable"

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures problems in $DEB" >&2
    exit 1
fi
echo "check-package: $DEB is complete ($(wc -l <"$WORK/files") entries)"
