#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for a bounded time (default 5 seconds) from the
# committed seed corpus. A finding stops the script; its input is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_ini_read fuzz_ini_write fuzz_textcodec fuzz_txtfile fuzz_errorrecord \
    fuzz_splitstring)

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVIK_WERROR=ON -DNORVIK_BUILD_FUZZ=ON -DNORVIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-fuzz" --target "${targets[@]}"

findings="$root/build-fuzz/findings"
mkdir -p "$findings"
for target in "${targets[@]}"; do
    # The seeds stay as committed; what the run adds goes to a scratch copy.
    corpus=$(mktemp -d)
    cp "$root/fuzz/corpus/$target/"* "$corpus/"
    log="$findings/$target.log"
    set +e
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$root/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" >"$log" 2>&1
    status=$?
    set -e
    rm -rf "$corpus"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-0} runs in $seconds s"
    if [ "$status" -ne 0 ]; then
        grep -E -A3 "ERROR|property broken|runtime error|Test unit written" "$log" || tail -20 "$log"
        echo "$target found a fault (exit $status); the whole log is $log"
        exit 1
    fi
done
