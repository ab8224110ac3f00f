#!/usr/bin/env bash
# Mutated catalogues (600 by default) opened in the real main window, then
# imported by folioscope-catalogue, each with a time bound (not part of the
# tests). Best run on a sanitizer build: BUILD_DIR=build-asan. A crash or a
# sanitizer report in the window is noted and the run goes on with the next
# mutant; the sanitizers' reports of every process (the import helper's too)
# are written under the keep folder and counted.
# Usage: bench/catalogue-sweep.sh [COUNT [KEEP-FOLDER]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
count=${1:-600}
keep=${2:-$(mktemp -d)}
cmake --build "$build" --target catalogue_sweep folioscope folioscope-catalogue folioscope-mdbimport >/dev/null || exit 1
. "$root/bench/sanitizer-reports" "$keep"

# The window: a mutant that ends the run (a crash, a report, a hang) is
# noted, and the run starts again after it.
first=0
window_ended=0
summary=
while [ "$first" -lt "$count" ]; do
  "$build/bin/catalogue_sweep" "$root/tests/data" "$count" "$keep" "$first" >"$keep/window.out" 2>"$keep/window.err"
  status=$?
  cat "$keep/window.err" >&2
  if [ "$status" -le 2 ] && grep -q '^catalogue_sweep:' "$keep/window.out"; then
    summary=$(cat "$keep/window.out")
    break
  fi
  last=$(grep -oE '^ *[0-9]+ ' "$keep/window.err" | tail -1 | tr -d ' ')
  echo "WINDOW ENDED (exit $status) on mutant ${last:-?}" >&2
  window_ended=$((window_ended + 1))
  first=$(( ${last:-$first} + 1 ))
done

# The command-line import of the same mutants, four at a time, 60 s each.
import_one() {
  out=$(mktemp --suffix=.sqlite)
  rm -f "$out"
  timeout 60 "$2/bin/folioscope-catalogue" import "$1" "$out" >/dev/null 2>"$out.err"
  status=$?
  case $status in
    0 | 2) ;;
    124) echo "IMPORT HANG: $1" ;;
    *) echo "IMPORT FAILED (exit $status): $1: $(head -c 300 "$out.err")" ;;
  esac
  rm -f "$out" "$out.err"
}
export -f import_one
tool_faults=$(find "$keep" -maxdepth 1 -name 'mutant-*.mdb' | sort | xargs -P 4 -I{} bash -c 'import_one "$@"' _ {} "$build")
[ -n "$tool_faults" ] && echo "$tool_faults" >&2

reports=$(sanitizer_reports "$keep")
echo "$summary"
echo "catalogue-sweep: $count mutants in $keep; the window ended early $window_ended times;" \
  "$(printf '%s' "$tool_faults" | grep -c .) imports by folioscope-catalogue crashed or hung; $reports sanitizer reports"
[ "$reports" -eq 0 ] && [ "$window_ended" -eq 0 ] && [ -z "$tool_faults" ] && grep -q 'RESULT.*showing damage as data	0' <<<"$summary"
