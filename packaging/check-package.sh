#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what Norvik installs and its Debian package, in a configured and built build folder:
# validates the desktop entry, the metainfo and the manual page, installs into a fresh prefix,
# builds the package with CPack, installs it with apt-get, tries the installed program on a test
# desktop and removes the package again (also when a step fails).
# Usage: packaging/check-package.sh BUILD_DIR ARTIFACTS_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/apt.sh"
build=$(cd "$1" && pwd)
artifacts=$2
mkdir -p "$artifacts"

app_id=$(sed -n 's/^NORVIK_APP_ID:STRING=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

echo "== desktop entry, metainfo and manual page"
desktop-file-validate "$build/packaging/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$build/packaging/$app_id.metainfo.xml"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/packaging/norvik.1" 2>&1 >/dev/null)
man_warnings+=$(mandoc -T lint -W style "$build/packaging/norvik.1" 2>&1 || true)
if [ -n "$man_warnings" ]; then
    echo "manual page: $man_warnings" >&2
    exit 1
fi

echo "== cmake --install into a fresh prefix"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    bin/norvik
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man1/norvik.1.gz
    share/doc/norvik/copyright
    share/doc/norvik/changelog.gz
    share/lintian/overrides/norvik
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
# Each PNG is as large as the folder it lies in says.
python3 - "$prefix/share/icons/hicolor" <<'PY'
import glob, struct, sys
for path in glob.glob(sys.argv[1] + "/*x*/apps/*.png"):
    with open(path, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    folder = path.split("/")[-3]
    if folder != "%dx%d" % (width, height):
        sys.exit("%s is %dx%d" % (path, width, height))
PY
appstreamcli validate-tree --no-net "$prefix"
[ "$(find "$prefix" -type f | wc -l)" -eq "${#expected[@]}" ] || {
    echo "installs more than expected:" >&2; find "$prefix" -type f >&2; exit 1; }

echo "== Debian package"
# File dates in the package are the last commit's, so one commit always gives the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
rm -f "$build"/norvik_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/norvik_"$version"_*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ Depends:/Depends:/p'
dpkg-deb --contents "$deb" > "$artifacts/package-contents.txt"
# A second package from the same build must be the same file, byte for byte.
first=$(sha256sum < "$deb")
(cd "$build" && cpack -G DEB >/dev/null)
[ "$(sha256sum < "$deb")" = "$first" ] || { echo "two packages of one build differ" >&2; exit 1; }
stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')
if TZ=UTC dpkg-deb --contents "$deb" | grep -v -F " $stamp ./" >&2; then
    echo "these files in the package are not dated $stamp, the last commit's time" >&2; exit 1
fi
echo "== lintian"
lintian --pedantic --fail-on error,warning "$deb"

# The check installs and removes the package: a Norvik the machine's user installed is theirs.
if dpkg-query -W -f='${Status}' norvik 2>/dev/null | grep -q "install ok installed"; then
    echo "A norvik package is installed on this machine ($(dpkg-query -W -f='${Version}' norvik))." >&2
    echo "The package check would replace and remove it: remove it first (apt-get purge norvik)," >&2
    echo "or skip this check." >&2
    exit 1
fi

remove_package() {
    apt_get purge -y norvik >/dev/null
}
trap 'remove_package; rm -rf "$prefix"' EXIT
# Five minutes for the package lock, five for the installation.
apt_time_limit=600 apt_get install -y --no-install-recommends "$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}, ${Installed-Size} KiB installed' norvik)," \
    "package $(stat -c %s "$deb") bytes"
[ "$(/usr/bin/norvik --version)" = "Norvik $version" ] || { echo "wrong --version" >&2; exit 1; }
/usr/bin/norvik --version

timeout 300 python3 "$root/tests/e2e/test_installed.py" --norvik /usr/bin/norvik \
    --dropper "$build/tests/e2e/norvik_e2e_dropper" --artifacts "$artifacts"

remove_package
trap 'rm -rf "$prefix"' EXIT
if dpkg-query -W -f='${Status}' norvik 2>/dev/null | grep -q "install ok installed" || [ -e /usr/bin/norvik ]; then
    echo "the package was not removed" >&2
    exit 1
fi
echo "== package installed, tried and removed"
