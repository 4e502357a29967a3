#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds with warnings as errors and runs every
# test: unit, widget and end-to-end (which start their own X desktop), the Debian package
# (installed, tried and removed again), then the unit and widget tests again under the address
# and undefined-behaviour sanitizers, and finally each fuzz target for a few seconds.
# A failing step does not stop the others: the steps that need what failed are not run, and the
# end shows a table of every step and exits non-zero when any failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
build_sanitize=$root/build-sanitize

install_deps() {
    "$root/scripts/install-deps.sh" test
}

format_check() {
    "$root/scripts/check-format.sh"
}

# The benchmarks are built (not run) so that they keep compiling.
build() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVIK_WERROR=ON \
        -DNORVIK_BUILD_BENCH=ON >/dev/null
    cmake --build "$build"
}

unit_widget_tests() {
    (cd "$build" && ctest --output-on-failure -j2 -LE e2e)
}

# Sessions labelled `manual` are run by hand: their desktop fails now and then on its own.
e2e_tests() {
    (cd "$build" && ctest --output-on-failure -L e2e -LE manual)
}

# The Debian package: validated, installed on this machine, tried on a test desktop, removed.
package_check() {
    "$root/packaging/check-package.sh" "$build" "$build/e2e-artifacts"
}

sanitizer_build() {
    cmake -S "$root" -B "$build_sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORVIK_WERROR=ON \
        -DNORVIK_SANITIZE=ON >/dev/null
    # The unit and widget tests alone: nothing else runs in this build.
    cmake --build "$build_sanitize" --target norvik_tests
}

# Qt and fontconfig keep caches alive until exit, which LeakSanitizer reports as leaks.
sanitizer_tests() {
    (cd "$build_sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --output-on-failure -j2 -LE e2e)
}

fuzz() {
    "$root/scripts/fuzz.sh" 5
}

# -- running the steps ----------------------------------------------------------------------------

names=()
results=()
seconds=()
current=""  # the step running now

failed() {
    local i
    for i in "${!names[@]}"; do
        [ "${names[$i]}" = "$1" ] && [ "${results[$i]}" != passed ] && return 0
    done
    return 1
}

# step NAME FUNCTION [NEEDED STEP...]: runs FUNCTION unless a step it needs did not pass. Each
# step runs in a subshell of its own, where the first failing command ends it.
step() {
    local name=$1 function=$2 needed start status
    shift 2
    for needed in "$@"; do
        if failed "$needed"; then
            names+=("$name") results+=("not run, because $needed failed") seconds+=("")
            echo "== $name: not run, because $needed failed"
            return
        fi
    done
    echo "== $name"
    start=$SECONDS current=$name
    (set -e; "$function")
    status=$? current=""
    names+=("$name") seconds+=($((SECONDS - start)))
    if [ "$status" -eq 0 ]; then results+=(passed); else results+=("FAILED (exit $status)"); fi
}

minutes() {
    [ -z "$1" ] || printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

report() {
    local i total=0 any_failed=0
    printf '\n%-22s %-40s %8s\n' step result time
    for i in "${!names[@]}"; do
        printf '%-22s %-40s %8s\n' "${names[$i]}" "${results[$i]}" "$(minutes "${seconds[$i]}")"
        total=$((total + ${seconds[$i]:-0}))
        [ "${results[$i]}" = passed ] || any_failed=1
    done
    printf '%-22s %-40s %8s\n' total "" "$(minutes "$total")"
    echo
    echo "Disk used by the build folders:"
    local folders=()
    for i in "$build" "$build_sanitize" "$root/build-fuzz"; do
        [ -d "$i" ] && folders+=("$i")
    done
    [ ${#folders[@]} -eq 0 ] || du -sh "${folders[@]}" | sed "s|$root/||"
    return $any_failed
}

# Ctrl+C ends the whole command, with the table of what ran so far.
interrupted() {
    [ -z "$current" ] || names+=("$current") results+=(interrupted) seconds+=($((SECONDS - start)))
    report
    exit 130
}
trap interrupted INT

run_steps() {
    step "install deps" install_deps
    step "format check" format_check
    step "build" build
    step "unit+widget tests" unit_widget_tests build
    step "e2e tests" e2e_tests build
    step "package check" package_check build
    step "sanitizer build" sanitizer_build
    step "sanitizer tests" sanitizer_tests "sanitizer build"
    step "fuzz" fuzz
}

# Sourced, it only defines the steps (to try the runner with stand-in steps).
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
run_steps
report
