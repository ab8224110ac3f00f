#!/usr/bin/env bash
# Evaluation of the full-text index: recall and precision at document level,
# per kind of query, on real Russian running text from Debian's packages
# (maint-guide-ru, manpages-ru, fortunes-ru) laid out as PDF files of the
# large test catalogue's first documents, words broken with a hyphen at the
# lines' ends. The documents each query must find are told by Az.Morph
# (OpenCorpora's dictionary), independent of the index's stems and of
# hunspell; each query names a word in a form that few documents hold.
# Usage: bench/fulltext-eval.sh [COUNT]   (documents, default 300; the texts
# give about 250)
#   BUILD_DIR: the build measured (default build/); BEFORE_BUILD_DIR: another
#   build measured on the same corpus beside it (an older version, say);
#   KEEP_DIR: a folder that keeps the corpus, the queries and the indexes;
#   QUERY_SEED: another choice of queries than the usual one (a number).
# Needs `scripts/install-deps.sh --bench` (node, npm and the text packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
count=${1:-300}
catalogue=$build/data/books-20k.mdb
cmake --build "$build" --target fulltext-bench folioscope-catalogue folioscope-pdfhelper folioscope-mdbimport folioscope-test-data >/dev/null
for tool in node npm man; do
  command -v $tool >/dev/null || { echo "fulltext-eval.sh: $tool is missing (scripts/install-deps.sh --bench installs it)" >&2; exit 2; }
done
[ -d "$root/bench/node_modules/az" ] || (cd "$root/bench" && npm install --no-audit --no-fund --no-package-lock --silent)

if [ -n "${KEEP_DIR:-}" ]; then
  work=$KEEP_DIR
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=offscreen
python3 "$root/bench/fulltext_eval_corpus.py" "$work/texts" "$count"
"$build/bin/fulltext-bench" eval-pdfs "$catalogue" "$work/PDF" "$work/texts" > "$work/manifest.tsv"
echo "$(wc -l < "$work/texts/broken.tsv") words broken at a line's end"
NODE_PATH=$root/bench/node_modules node "$root/bench/fulltext_eval_truth.js" "$work/texts" "$work/manifest.tsv" ${QUERY_SEED:-} > "$work/queries.tsv"
echo "$(wc -l < "$work/queries.tsv") queries"

measure() { # NAME BUILD
  "$2/bin/folioscope-catalogue" index "$catalogue" "$work/PDF" -o "$work/$1.sqlite" 2>"$work/$1.log"
  echo "$1 ($2): index $(stat -c %s "$work/$1.sqlite") bytes"
  python3 "$root/bench/fulltext_eval_score.py" "$2/bin/folioscope-catalogue" "$work/$1.sqlite" "$work/queries.tsv" "$work/$1.details" | tee "$work/$1.scores"
  awk -F'\t' '$4 != "recall 1.00" || $5 != "precision 1.00" { print "  " $0 }' "$work/$1.details"
}
precision_target=""
if [ -n "${BEFORE_BUILD_DIR:-}" ]; then
  measure before "$BEFORE_BUILD_DIR"
  precision_target=">= $(awk '$1 == "all" { print $NF }' "$work/before.scores")"
fi
measure after "$build"

# The figures as rows of bench/run-all.sh's table (bench/BenchResult.h).
queries=$(wc -l < "$work/queries.tsv")
printf 'RESULT\tfull-text recall, %s queries in other forms than the text\t%s\t\t>= 0.99\n' "$queries" "$(awk '$1 == "all" { print $(NF-2) }' "$work/after.scores")"
printf 'RESULT\tfull-text precision, the same queries\t%s\t\t%s\n' "$(awk '$1 == "all" { print $NF }' "$work/after.scores")" "$precision_target"
