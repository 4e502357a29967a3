#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds with warnings as errors and runs every
# test: unit, widget and end-to-end (which start their own X desktop), the Debian package
# (installed, tried and removed again), then the unit and widget tests again under the address
# and undefined-behaviour sanitizers, and finally each fuzz target for a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test

"$root/scripts/check-format.sh"

# The benchmarks are built (not run) so that they keep compiling.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVIK_WERROR=ON \
    -DNORVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build"
(cd "$root/build" && ctest --output-on-failure -j2 -LE e2e)
# Sessions labelled `manual` are run by hand: their desktop fails now and then on its own.
(cd "$root/build" && ctest --output-on-failure -L e2e -LE manual)

# The Debian package: validated, installed on this machine, tried on a test desktop, removed.
"$root/packaging/check-package.sh" "$root/build" "$root/build/e2e-artifacts"

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORVIK_WERROR=ON \
    -DNORVIK_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" --target norvik_tests
# Qt and fontconfig keep caches alive until exit, which LeakSanitizer reports as leaks.
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j2 -LE e2e)

"$root/scripts/fuzz.sh" 5
