#!/usr/bin/env bash
# Installs the pinned web players the browser tests play exports in (tests/web's
# package-lock.json) into build/web, once per change of the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

target=build/web
mkdir -p "$target"
if cmp -s tests/web/package-lock.json "$target/package-lock.json" && [[ -d "$target/node_modules" ]]; then
  exit 0
fi
cp tests/web/package.json tests/web/package-lock.json "$target/"
(cd "$target" && npm ci --no-audit --no-fund --ignore-scripts >&2)
