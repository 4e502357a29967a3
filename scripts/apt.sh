# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that install or remove packages. Another program (unattended upgrades, a
# software centre, a second apt-get) may hold the package system's lock for a while: the calls
# here wait for it, up to five minutes, and say so once rather than fail at once.
#   apt_get ARGS...    apt-get, through sudo when not root; waits for the dpkg lock
#   update_lists       apt-get update; waits for the lock of the package lists as well
# apt_time_limit, when set, ends an apt_get that takes longer than that many seconds in all.

apt_lock_timeout=300
apt_sudo=""
[ "$(id -u)" -ne 0 ] && apt_sudo="sudo"

# apt-get repeats its "Waiting for cache lock" line on stdout while it waits; one line says it, on
# stderr, so that it shows also where the rest of apt-get's output is thrown away.
_apt_say_lock_wait_once() {
    local line said=""
    while IFS= read -r line; do
        if [[ $line == "Waiting for cache lock: "* ]]; then
            [ -n "$said" ] || echo "Waiting up to $((apt_lock_timeout / 60)) minutes for the package" \
                "system's lock: ${line#Waiting for cache lock: }" >&2
            said=1
        else
            printf '%s\n' "$line"
        fi
    done
}

apt_get() {
    local limit=()
    [ -z "${apt_time_limit:-}" ] || limit=(timeout "$apt_time_limit")
    # English messages, so the wait is recognised.
    LC_ALL=C DEBIAN_FRONTEND=noninteractive "${limit[@]}" $apt_sudo apt-get -q \
        -o DPkg::Lock::Timeout="$apt_lock_timeout" "$@" | _apt_say_lock_wait_once
    return "${PIPESTATUS[0]}"
}

# `apt-get update` fails at once while another program holds the lock of the package lists: it is
# asked again every few seconds until the same five minutes have passed.
update_lists() {
    local deadline=$((SECONDS + apt_lock_timeout)) out said=""
    until out=$(LC_ALL=C $apt_sudo apt-get -qq -o DPkg::Lock::Timeout="$apt_lock_timeout" update 2>&1); do
        if [[ $out != *"Could not get lock"* ]] || [ $SECONDS -ge $deadline ]; then
            printf '%s\n' "$out" >&2
            return 1
        fi
        [ -n "$said" ] || echo "Waiting up to $((apt_lock_timeout / 60)) minutes for the package" \
            "lists' lock: $(grep -m1 -o 'Could not get lock.*' <<<"$out")" >&2
        said=1
        sleep 5
    done
    [ -z "$out" ] || printf '%s\n' "$out"
}
