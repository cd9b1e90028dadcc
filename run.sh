#!/usr/bin/env bash
# Installs what is missing, builds Talvex in Release if needed, and starts it with ARGS.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEX_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >&2
exec "$root/build/release/src/talvex" "$@"
