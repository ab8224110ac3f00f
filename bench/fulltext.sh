#!/usr/bin/env bash
# Benchmark of the full-text index on PDF files of Russian text that it
# writes itself (for the first N documents of the large test catalogue):
# building the index against pdftotext over the same files with the same
# parallelism, and against Recoll's recollindex on the same folder (for the
# record); queries over the whole index; the index's size against the
# extracted text; peak memory.
# Usage: bench/fulltext.sh [--dense] [N] [JOBS]   (defaults: 1000 files, all cores)
#   --dense: pages of real running Russian text instead (Debian's
#   maint-guide-ru, manpages-ru and fortunes-ru, about ten pages a file, as
#   many files as their text gives, up to N; `scripts/install-deps.sh
#   --bench` installs them), laid out as the evaluation lays them out, words
#   broken with a hyphen at the lines' ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dense=""
if [ "${1:-}" = --dense ]; then
  dense=1
  shift
fi
count=${1:-1000}
jobs=${2:-$(nproc)}
rounds=3
catalogue=$build/data/books-20k.mdb
bin=$build/bin
cmake --build "$build" --target fulltext-bench folioscope-catalogue folioscope-pdfhelper folioscope-mdbimport folioscope-test-data >/dev/null
for tool in pdftotext recollindex sqlite3; do
  command -v $tool >/dev/null || { echo "fulltext.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=offscreen
pdf=$work/PDF
index=$work/books-text.sqlite

if [ -n "$dense" ]; then
  python3 "$root/bench/fulltext_eval_corpus.py" "$work/texts" "$count" 10
  "$bin/fulltext-bench" eval-pdfs "$catalogue" "$pdf" "$work/texts" >/dev/null
  count=$(find "$pdf" -name '*.pdf' | wc -l)
else
  "$bin/fulltext-bench" pdfs "$catalogue" "$pdf" "$count"
fi
find "$pdf" -name '*.pdf' -print0 > "$work/files"
pages=$(xargs -0 -n 1 -P "$jobs" pdfinfo < "$work/files" 2>/dev/null | awk '/^Pages:/ { n += $2 } END { print n }')
echo "$count files, $pages pages, $(du -sh "$pdf" | cut -f1) of PDF; $jobs processes at once; best of $rounds rounds"
# The catalogue is imported once and the files are read once before timing.
"$bin/folioscope-catalogue" query "$catalogue" "SELECT count(*) FROM Book" >/dev/null
xargs -0 cat < "$work/files" >/dev/null

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Wall time, and processor time (user + system, of every process), which a
# busy machine disturbs less.
ours="" theirs="" ours_cpu="" theirs_cpu="" peak=0
for round in $(seq $rounds); do
  # pdftotext writes FILE.txt beside each FILE.pdf, one process per file.
  /usr/bin/time -f "%e %U %S" -o "$work/time" xargs -0 -n 1 -P "$jobs" pdftotext -q -enc UTF-8 < "$work/files"
  read -r wall user system < "$work/time"
  theirs=$(best "$theirs" "$wall")
  theirs_cpu=$(best "$theirs_cpu" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
  text_bytes=$(find "$pdf" -name '*.txt' -print0 | du -cb --files0-from=- | tail -1 | cut -f1)
  find "$pdf" -name '*.txt' -delete

  rm -f "$index" "$index"-*
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$bin/folioscope-catalogue" index "$catalogue" "$pdf" -o "$index" -j "$jobs" 2>"$work/index.log"
  read -r wall user system rss < "$work/time"
  ours=$(best "$ours" "$wall")
  ours_cpu=$(best "$ours_cpu" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
  [ "$rss" -gt "$peak" ] && peak=$rss
done
grep -E '^Прочитано|^Без текстового|^Пропущены' "$work/index.log" || true
# Other work on the machine slows both sides, unevenly: the ratio is told with it.
echo "load average (1, 5, 15 minutes) after the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "index build:      %6.2f s   pdftotext: %6.2f s   ratio %.2fx\n", a, b, a / b }'
awk -v a="$ours_cpu" -v b="$theirs_cpu" 'BEGIN { printf "processor time:   %6.2f s   pdftotext: %6.2f s   ratio %.2fx\n", a, b, a / b }'

start=$(date +%s.%N)
"$bin/folioscope-catalogue" index "$catalogue" "$pdf" -o "$index" -j "$jobs" 2>/dev/null
unchanged=$(seconds "$start" "$(date +%s.%N)")
echo "index unchanged:  $unchanged s (nothing to read)"

# Recoll, on the same folder with its own defaults (it runs pdftotext per file too).
mkdir -p "$work/recoll"
printf 'topdirs = %s\nloglevel = 1\n' "$pdf" > "$work/recoll/recoll.conf"
start=$(date +%s.%N)
recollindex -c "$work/recoll" -z >/dev/null 2>&1
echo "recollindex:      $(seconds "$start" "$(date +%s.%N)") s, database $(du -sb "$work/recoll/xapiandb" | cut -f1) bytes"

index_bytes=$(stat -c %s "$index")
stored_bytes=$(sqlite3 "file:$index?mode=ro" "SELECT sum(length(text)) FROM page_texts")
awk -v i="$index_bytes" -v t="$text_bytes" -v s="$stored_bytes" 'BEGIN {
  printf "index size:       %.1f MB; pdftotext text %.1f MB (%.2fx); the text the index keeps, compressed, %.1f MB (%.2fx)\n", i / 1e6, t / 1e6, i / t, s / 1e6, i / s }'
largest=$(xargs -0 stat -c '%s %n' < "$work/files" | sort -n | tail -1 | cut -d' ' -f2-)
/usr/bin/time -f "%M" -o "$work/helper" "$bin/folioscope-pdfhelper" text "$largest" >/dev/null
echo "peak memory:      build $((peak / 1024)) MB (the tool or its largest helper), helper on the largest file $(( $(cat "$work/helper") / 1024 )) MB"
echo "queries over the whole index: ranking every document found, then with the snippets of the first 50 (a screenful) and of all; the first 50 alone:"
"$bin/fulltext-bench" queries "$index" | tee "$work/queries"

# The main figures as rows of bench/run-all.sh's table (bench/BenchResult.h).
result() { printf 'RESULT\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:-}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
corpus=${dense:+ of dense text}
result "index build, $count files$corpus (best of $rounds)" "$ours" s
result "index build / pdftotext over the same files$corpus" "$(ratio "$ours" "$theirs")" x "<= 1.0"
result "processor time of the build / pdftotext's$corpus" "$(ratio "$ours_cpu" "$theirs_cpu")" x "<= 1.0"
# The slowest query: every document found ranked, with a screenful of
# snippets; and the first 50 alone with theirs, what a list shows first.
slowest() { awk -v column="$1" 'NR > 1 && $(NF-column) + 0 > max { max = $(NF-column) + 0 } END { printf "%.1f", max }' "$work/queries"; }
result "slowest query, all ranked with 50 snippets" "$(slowest 2)" ms
result "slowest query, first 50 ranked with snippets" "$(slowest 0)" ms "<= 50"
result "index build, nothing changed" "$unchanged" s
result "index size / pdftotext text$corpus" "$(ratio "$index_bytes" "$text_bytes")" x "${dense:+<= 1.0}"
result "peak memory of the build" "$((peak / 1024))" MB
