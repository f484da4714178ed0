#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
build=$("$root/scripts/build" | tail -n 1)
cd "$build"
ctest --output-on-failure -j "$(nproc)"
