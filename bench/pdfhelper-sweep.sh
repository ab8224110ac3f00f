#!/usr/bin/env bash
# Damaged PDF files (300 by default) through the viewer (bench/viewer-sweep.sh's
# program, which keeps its mutants here) and then through each command of
# the PDF helper, each run bounded to 60 s: probe, text, lines, pages (the
# first pages drawn and read, and a page past the end) and texts (each file
# alone, then all of them in one process, as the indexer runs it). Best run
# on a sanitizer build (BUILD_DIR=build-asan): the sanitizers' reports of
# every process are written under the keep folder and counted. A helper that
# crashes, reports, or outlives its bound is a fault; "refused" (2) and
# "a step too slow" (3) are the helper's own answers. Not part of the tests.
# Usage: bench/pdfhelper-sweep.sh [COUNT [KEEP-FOLDER]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
count=${1:-300}
keep=${2:-$(mktemp -d)}
rm -f "$keep"/mutant-*.pdf
cmake --build "$build" --target viewer_sweep folioscope-demo folioscope-pdfhelper >/dev/null || exit 1
. "$root/bench/sanitizer-reports" "$keep"

QT_LOGGING_RULES='*.warning=false' "$build/bin/viewer_sweep" "$build/bin/PDF" "$count" "$keep" >"$keep/viewer.out" 2>"$keep/viewer.err"
viewer_status=$?
cat "$keep/viewer.out"

helper=$build/bin/folioscope-pdfhelper
# One command on one file: a line for a fault, nothing otherwise.
run_one() {
  local file=$1 name=$2
  shift 2
  "$@" >/dev/null 2>&1
  local status=$?
  case $status in
    0 | 2 | 3) ;;
    124) echo "HANG  $name  $file" ;;
    *) echo "FAULT $name (exit $status)  $file" ;;
  esac
}
pages_requests() {
  printf 'render 0 600 800 0\ntexts 0 3\nrender 1 300 400 1\nrender 2 200 200 2\nrender 100000 100 100 0\ntexts 5 100000\n'
}
export -f pages_requests
faults=$keep/helper-faults.txt
: >"$faults"
commands=0
for file in "$keep"/mutant-*.pdf; do
  run_one "$file" probe timeout 60 "$helper" probe "$file" >>"$faults"
  run_one "$file" text timeout 60 "$helper" text "$file" >>"$faults"
  run_one "$file" "text 2 5" timeout 60 "$helper" text "$file" 2 5 >>"$faults"
  run_one "$file" lines timeout 60 "$helper" lines "$file" >>"$faults"
  run_one "$file" pages bash -c 'pages_requests | timeout 60 "$0" pages "$1"' "$helper" "$file" >>"$faults"
  run_one "$file" texts bash -c 'printf "%s\0" "$1" | timeout 60 "$0" texts' "$helper" "$file" >>"$faults"
  commands=$((commands + 6))
done
run_one all "texts, all files" bash -c 'printf "%s\0" "$@" | timeout 600 "$0" texts' "$helper" "$keep"/mutant-*.pdf >>"$faults"
commands=$((commands + 1))
cat "$faults"
reports=$(sanitizer_reports "$keep")
echo "pdfhelper-sweep: $count mutants in $keep; viewer exit $viewer_status; $commands helper runs:" \
  "$(grep -c '^FAULT' "$faults") crashed, $(grep -c '^HANG' "$faults") outlived their bound; $reports sanitizer reports"
[ "$viewer_status" -eq 0 ] && [ ! -s "$faults" ] && [ "$reports" -eq 0 ]
