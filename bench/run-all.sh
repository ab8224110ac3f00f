#!/usr/bin/env bash
# Runs every benchmark and prints one table of their figures.
# Usage: bench/run-all.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
#
# Every bench/*.sh but this one runs; the catalogue given goes to those whose
# usage line names an .mdb, the others (and all when none is given) run with
# their own defaults. A benchmark reports
# a figure as a line "RESULT<tab>measure<tab>value<tab>unit<tab>target"
# (bench/BenchResult.h); the table gathers them, each with its ratio to its
# target. Below the table come the other lines each benchmark printed (its
# details), so that one without RESULT lines is never left out. The output
# of each (NAME.log, and NAME.err for its messages) stays in $BENCH_LOG_DIR
# (default: the build folder's bench-logs/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:+$(realpath "$1")}
logs=${BENCH_LOG_DIR:-$build/bench-logs}
mkdir -p "$logs"
rows=$(mktemp)
details=$(mktemp)
trap 'rm -f "$rows" "$details"' EXIT

for script in "$root"/bench/*.sh; do
  name=$(basename "$script" .sh)
  [ "$name" = run-all ] && continue
  echo "running bench/$name.sh ..." >&2
  arguments=()
  if [ -n "$catalogue" ] && grep -q '^# Usage:.*\.mdb' "$script"; then
    arguments=("$catalogue")
  fi
  status=0
  bash "$script" "${arguments[@]}" >"$logs/$name.log" 2>"$logs/$name.err" || status=$?
  grep $'^RESULT\t' "$logs/$name.log" | cut -f2- | sed "s/^/$name\t/" >>"$rows" || true
  {
    echo "### $name"
    echo
    echo '```'
    grep -v -e $'^RESULT\t' -e $'^[[:space:]]*$' "$logs/$name.log" || true
    if [ "$status" -ne 0 ]; then
      echo "ended with status $status (its messages: $name.err in the log folder)"
    fi
    echo '```'
    echo
  } >>"$details"
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
memory=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
echo
echo "Catalogue: $(basename "${catalogue:-the 20,000-document test catalogue}"); machine: $(nproc) cores, $cpu, $memory memory; load average $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "| benchmark | measure | figure | target | figure / target |"
echo "|---|---|---|---|---|"
awk -F'\t' '{
  figure = $3 == "" ? "" : $3 " " $4
  target = $5 == "" ? "" : $5 " " $4
  ratio = ""
  if ($5 != "" && $3 != "") {
    split($5, limit, " ")
    if (limit[2] + 0 != 0) {
      ratio = sprintf("%.2f", $3 / limit[2])
      value = $3 + 0; bound = limit[2] + 0
      if (limit[1] == "<") met = value < bound
      else if (limit[1] == "<=") met = value <= bound
      else if (limit[1] == ">") met = value > bound
      else met = value >= bound
      ratio = ratio (met ? " (met)" : " (MISSED)")
    }
  }
  printf "| %s | %s | %s | %s | %s |\n", $1, $2, figure, target, ratio
}' "$rows"
echo
echo "Each benchmark's own lines:"
echo
cat "$details"
