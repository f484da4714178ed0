#!/usr/bin/env bash
# ./run.sh [program] [args...]: installs what is missing, builds and starts a
# program of the suite. Without a program name it starts kestrova on its
# sample scene.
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
list_programs() {
  echo "The programs of the suite:" >&2
  for name in "${order[@]}"; do
    printf '  %-12s %s\n' "$name" "${about[$name]}" >&2
  done
  echo "Start one with: ./run.sh <program> [args...] (no name: kestrova)" >&2
}
program=${1:-kestrova}
[[ $# -gt 0 ]] && shift
if [[ -z ${about[$program]+x} ]]; then
  echo "run.sh: no program named '$program'" >&2
  list_programs
  exit 1
fi
status=0
build=$("$root/scripts/build" "$program" | tail -n 1) || status=$?
if [[ $status -eq 2 ]]; then
  echo "run.sh: '$program' is not part of this tree yet" >&2
  exit 1
elif [[ $status -ne 0 ]]; then
  exit "$status"
fi
if [[ ! -x "$build/bin/$program" ]]; then
  echo "run.sh: '$program' was not built" >&2
  exit 1
fi
# kestrova opens the sample scene when no file is named. A parameter is a
# file unless it is empty or a flag as the program reads one: "-x", or "/x"
# without a further "/" (so "/nosplash" is a flag, "/home/a/walk.kps" a
# file).
if [[ $program == kestrova ]]; then
  file_named=false
  parameters=()
  for parameter in "$@"; do
    if [[ -n $parameter && ( ${#parameter} -lt 2 || ( $parameter != -* && ( $parameter != /* || ${parameter:1} == */* ) ) ) ]]; then
      file_named=true
    fi
    parameters+=("$parameter")
  done
  [[ $file_named == true ]] || parameters+=("$build/bin/data/samples/lyingFigure.kps")
  set -- "${parameters[@]}"
fi
# A GUI program started without a display says so and exits with status 1.
exec "$build/bin/$program" "$@"
