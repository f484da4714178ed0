#!/usr/bin/env bash
# ./run.sh [program] [args...]: installs what is missing, builds and starts a
# program of the suite. Without a program name it lists the programs.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"

declare -A about=(
  [kestrova]="character animation studio driven by physics simulation"
  [tarnock]="stick-figure animator"
  [tarnocklite]="older stick-figure animator with a fixed stickman"
  [pelmorra]="1-bit cartoon animator"
  [pathsetter]="adds a directory to PATH or removes it: ./run.sh pathsetter <1-4> <directory> [variable]"
)
order=(kestrova tarnock tarnocklite pelmorra pathsetter)

# Only the programs and what they link are built here, never the tests,
# benchmarks and fuzz targets (./test.sh builds those).
program=${1:-}
if [[ -n $program && -z ${about[$program]+x} ]]; then
  echo "run.sh: no program named '$program'; ./run.sh lists them" >&2
  exit 1
fi
status=0
build=$("$root/scripts/build" "${program:-programs}" | tail -n 1) || status=$?
if [[ $status -eq 2 ]]; then
  echo "run.sh: '$program' is not part of this tree yet; ./run.sh lists the programs that are" >&2
  exit 1
elif [[ $status -ne 0 ]]; then
  exit "$status"
fi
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
