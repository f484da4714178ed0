#!/usr/bin/env bash
# ./run.sh [program] [args...]: installs what is missing, builds and starts a
# program of the suite. Without a program name it lists the programs.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
build=$("$root/scripts/build" | tail -n 1)

declare -A about=(
  [kestrova]="character animation studio driven by physics simulation"
  [tarnock]="stick-figure animator"
  [tarnocklite]="older stick-figure animator with a fixed stickman"
  [pelmorra]="1-bit cartoon animator"
  [pathsetter]="adds a directory to PATH or removes it: ./run.sh pathsetter <1-4> <directory> [variable]"
)
order=(kestrova tarnock tarnocklite pelmorra pathsetter)

program=${1:-}
if [[ -z $program ]]; then
  if [[ -x "$build/bin/kestrova" ]]; then
    program=kestrova
  else
    echo "Programs of the suite built here:"
    for name in "${order[@]}"; do
      [[ -x "$build/bin/$name" ]] && printf '  %-12s %s\n' "$name" "${about[$name]}"
    done
    echo "Start one with: ./run.sh <program> [args...]"
    exit 0
  fi
else
  shift
fi
if [[ -z ${about[$program]+x} || ! -x "$build/bin/$program" ]]; then
  echo "run.sh: no program named '$program' is built; ./run.sh lists them" >&2
  exit 1
fi
exec "$build/bin/$program" "$@"
