#!/usr/bin/env bash
# Installs what is missing, builds Norvik and starts it. Arguments are passed to Norvik.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target norvik
exec "$root/build/norvik" "$@"
