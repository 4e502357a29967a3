#!/usr/bin/env bash
# Installs what building, running and testing Norvik need on Debian 12, when it is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    libbenchmark-dev
    xvfb openbox trayer xdotool xclip xsel x11-utils imagemagick python3 e2fsprogs libxdamage1
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
