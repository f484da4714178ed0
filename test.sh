#!/usr/bin/env bash
# Installs what is missing, builds, checks the layering of includes and runs
# every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
build=$("$root/scripts/build" | tail -n 1)
"$root/scripts/check-layers"
"$root/scripts/check-fuzz-syntax" "$build"
cd "$build"
if [[ ${KESTROVA_SANITIZE:-} == thread ]]; then
  export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"
elif [[ ${KESTROVA_SANITIZE:-} == address ]]; then
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp ${LSAN_OPTIONS:-}"
fi
ctest --output-on-failure -j "$(nproc)"
