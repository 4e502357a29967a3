#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Norvik and starts it. Arguments are passed to Norvik.
# It runs the copy that keeps its files in the user's data folder, as the installed program does:
# the one beside the build keeps them in build/, where deleting the build would delete the text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Before minutes of installing and building: without a display, Qt could only abort at the end.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display: neither DISPLAY nor WAYLAND_DISPLAY is set. Norvik is a desktop" \
        "program; start this from a terminal in your desktop session. (./scripts/test.sh needs no" \
        "display: its tests start their own.)" >&2
    exit 1
fi

echo "Installing what is missing to build and run Norvik: compiler, CMake, Ninja and the Qt 6" \
    "development packages (apt-get, through sudo when you are not root)."
"$root/scripts/install-deps.sh" run

echo "Building Norvik in build/ (only the program, no tests; the first build takes a few minutes)."
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target norvik_installed

data="${XDG_DATA_HOME:-$HOME/.local/share}/Norvik"
# Earlier versions of this script ran the copy that keeps its files in build/: they move along.
for file in Norvik.dat Norvik.ini test.ini; do
    if [ -f "$root/build/$file" ] && [ ! -e "$data/$file" ]; then
        mkdir -p "$data"
        mv "$root/build/$file" "$data/$file"
        echo "Moved build/$file to $data/."
    fi
done
echo "Starting Norvik; it keeps its text and settings in $data/."
exec "$root/build/installed/norvik" "$@"
