#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs on Debian 12 what is missing for building and running Norvik (`run`, the default) or
# also for testing it (`test`: formatting, benchmarks, the test desktop, the package checks).
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
source "$(dirname "$0")/apt.sh"

run_packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-xfixes0-dev
)
test_packages=(
    clang-format
    libbenchmark-dev clang libclang-rt-14-dev
    # links the many test programs far faster than GNU ld
    lld
    xvfb openbox trayer xdotool xclip xsel x11-utils imagemagick python3 e2fsprogs libxdamage1 fontconfig
    # a clipboard manager that takes the clipboard over, beside collect mode (xclipboard)
    x11-apps
    # a file system whose reads never answer, as a hung network share (the tests' hangfs)
    fuse3 libfuse3-dev pkg-config
    # the slide benchmark's watcher, its profiler, and a desktop that asks for no animations
    libxcb-damage0-dev linux-perf valgrind xsettingsd
    desktop-file-utils appstream man-db mandoc lintian dpkg-dev dbus-daemon
    # the desktops people use: Xfce, KDE's window manager with its decoration, i3, sway with
    # waybar, weston, and a StatusNotifierItem watcher and host
    kwin-x11 kwin-style-breeze xfwm4 xfce4-panel i3-wm sway waybar weston xwayland grim
    haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
    # a second common font set: the layout tests run with DejaVu and with Noto as the default
    fonts-noto-core fonts-noto-mono
)

case "${1:-run}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
update_lists
apt_get install -y --no-install-recommends "${missing[@]}"
