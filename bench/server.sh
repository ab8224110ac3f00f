#!/usr/bin/env bash
# The intranet server under load, on loopback only: wrk with 64 connections
# for 10 s on each of a title search page listing 50 of its matches and the
# same search's JSON, a document page, a 1 MB PDF (and the same file from
# nginx), and a full-text query (on the demo catalogue, whose PDF files the
# build writes and the server indexes); the server's peak memory, and its
# memory while two and four readers export the search's whole list at once.
# Usage: bench/server.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
# Environment: DURATION (s, default 10), CONNECTIONS (64), QUERY (the title searched, default «инфекц»).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=$(realpath "${1:-$build/data/books-20k.mdb}")
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
query=${QUERY:-инфекц}
for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "bench/server.sh needs $tool: scripts/install-deps.sh --bench" >&2; exit 2; }
done
cmake --build "$build" --target folioscope-server folioscope-mdbimport folioscope-pdfhelper folioscope-catalogue \
  folioscope-test-data >/dev/null

work=$(mktemp -d)
chmod 755 "$work" # nginx's workers read the PDF folder as another user
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
result() { printf 'RESULT\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:-}"; }
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/etc

# The catalogue beside a PDF folder holding one 1 MB file, of the first document named by PDFName.
mkdir -p "$work/large/PDF"
ln -s "$catalogue" "$work/large/books.mdb"
read -r pdf_id pdf_name < <("$build/bin/folioscope-catalogue" query "$work/large/books.mdb" \
  "SELECT Book_ID, TRIM(PDFName) FROM Book WHERE TRIM(PDFName) <> '' ORDER BY Book_ID LIMIT 1" | tail -1)
mkdir -p "$(dirname "$work/large/PDF/$pdf_name.pdf")"
{ printf '%%PDF-1.4\n'; head -c $((1024 * 1024 - 9)) /dev/urandom; } >"$work/large/PDF/$pdf_name.pdf"

# Starts a server on a free loopback port; sets $url and $server_pid.
start_server() {
  local log=$1
  shift
  "$build/bin/folioscope-server" --listen 127.0.0.1:0 "$@" >"$log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  url=""
  for _ in $(seq 1200); do
    url=$(sed -n '1s/^Фолиоскоп: //p' "$log")
    [ -n "$url" ] && return
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.25
  done
  cat "$log" >&2
  exit 1
}

# wrk on one URL: its rate, p50 and p99 latency and errors as RESULT lines.
load() {
  local name=$1 target=$2 p99_target=${3:-} out
  out=$(wrk -t4 -c"$connections" -d"${duration}s" --timeout 5s --latency "$target")
  echo "$out" | sed "s/^/  [$name] /"
  local rate p50 p99 errors
  rate=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  # "Socket errors: connect 0, read 0, write 0, timeout 0" and "Non-2xx or 3xx responses: N"
  errors=$(awk '/Non-2xx or 3xx responses:/ {n += $NF} /Socket errors:/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' <<<"$out")
  result "$name: requests" "$rate" "1/s"
  result "$name: p50" "$(to_ms "$p50")" ms
  result "$name: p99" "$(to_ms "$p99")" ms "$p99_target"
  result "$name: errors" "$errors" "" "<= 0"
  last_rate=$rate
}
to_ms() {
  awk -v t="$1" 'BEGIN { v = t + 0; if (t ~ /us$/) v /= 1000; else if (t ~ /ms$/) v += 0; else if (t ~ /s$/) v *= 1000; printf "%.2f", v }'
}

echo "catalogue: $catalogue (the server imports it into its cache first)"
started=$(date +%s.%N)
start_server "$work/large.log" "$work/large/books.mdb"
echo "server ready in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s at $url"
large_pid=$server_pid
encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$query")
count=$(curl -fsS "${url}api/search?type=title&q=$encoded" | python3 -c 'import json, sys; print(json.load(sys.stdin)["count"])')
echo "title search «$query»: $count matches, 50 a page"
result "title search: matches" "$count" ""
# A search asked for the first time reads all its matches; asked again (another
# page, another reader), only its page: the one wrk asks below is the second kind.
first=$(curl -fsS -o /dev/null -w '%{time_total}' "${url}search?type=title&q=$encoded&sort=title")
result "title search page, sorted, asked for the first time" "$(awk -v t="$first" 'BEGIN { printf "%.0f", t * 1000 }')" ms
load "title search page" "${url}search?type=title&q=$encoded" "<= 100"
load "title search JSON" "${url}api/search?type=title&q=$encoded" "<= 100"
load "document page" "${url}documents/$pdf_id"
load "1 MB PDF (server)" "${url}api/documents/$pdf_id/pdf"
server_pdf_rate=$last_rate
# The server's memory in MB: VmRSS now, or VmHWM, its peak so far.
server_mb() {
  awk -v field="$1:" '$1 == field {print int($2 / 1024)}' "/proc/$large_pid/status"
}
# Samples the server's VmRSS every $1 s while the processes named after it
# run; leaves its highest in `peak`, from `before`'s.
peak_while() {
  local interval=$1 rss
  shift
  peak=$before
  while kill -0 "$@" 2>/dev/null; do
    rss=$(server_mb VmRSS)
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep "$interval"
  done
}
result "server peak memory" "$(server_mb VmHWM)" MB "<= 300"
# Readers exporting the search's whole list at once: the server's memory
# (VmRSS, sampled every 20 ms) above what it held before, and the time until
# all have received theirs.
exports() {
  local readers=$1 format=$2 before peak started pids_now=()
  before=$(server_mb VmRSS)
  started=$(date +%s.%N)
  for reader in $(seq "$readers"); do
    curl -fsS -o "$work/export.$reader.out" "${url}export/$format?type=title&q=$encoded" &
    pids_now+=($!)
  done
  peak_while 0.02 "${pids_now[@]}"
  wait "${pids_now[@]}"
  local took
  took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  result "$readers $format exports of the search at once, all received" "$took" s
  result "$readers $format exports at once: server memory at most" "$peak" MB "<= 300"
  result "$readers $format exports at once: above the server's memory before" "$((peak - before))" MB
  result "$format export's size" "$(stat -c %s "$work/export.1.out")" bytes
  cmp -s "$work/export.1.out" "$work/export.$readers.out" || { echo "the $format exports differ" >&2; exit 1; }
  rm -f "$work"/export.*.out
}
exports 2 csv
exports 4 csv
exports 4 bibtex
# As many slow readers as may export at once (2 MB/s each), for 5 s: each
# holds a bounded buffer in the server, not its list.
before=$(server_mb VmRSS)
slow=()
for reader in $(seq 8); do
  curl -sS --limit-rate 2M --max-time 5 -o "$work/slow.$reader.out" "${url}export/csv?type=title&q=$encoded" &
  slow+=($!)
done
peak_while 0.05 "${slow[@]}"
wait "${slow[@]}" || true # cut off by --max-time
result "8 slow readers (2 MB/s) of the CSV export for 5 s: server memory at most" "$peak" MB "<= 300"
result "8 slow readers: above the server's memory before" "$((peak - before))" MB
result "8 slow readers: received in all" "$(cat "$work"/slow.*.out | wc -c | awk '{print int($1 / 1048576)}')" MB
rm -f "$work"/slow.*.out
result "server peak memory, those exports included" "$(server_mb VmHWM)" MB "<= 300"

# nginx on the same file, its own configuration in the work folder, loopback only.
nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  types { application/pdf pdf; }
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/large/PDF;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
sleep 1
pdf_path=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$pdf_name.pdf")
load "1 MB PDF (nginx)" "http://127.0.0.1:$nginx_port/$pdf_path"
result "PDF rate, server / nginx" "$(awk -v a="$server_pdf_rate" -v b="$last_rate" 'BEGIN { printf "%.2f", a / b }')" "" ">= 0.5"

# Full text on the demo catalogue, once the server has indexed its files.
mkdir -p "$work/demo"
ln -s "$build/bin/books.mdb" "$work/demo/books.mdb"
ln -s "$build/bin/PDF" "$work/demo/PDF"
start_server "$work/demo.log" "$work/demo/books.mdb"
fulltext="${url}api/search?type=fulltext&q=$(python3 -c 'import urllib.parse; print(urllib.parse.quote("лечение"))')"
for _ in $(seq 240); do
  found=$(curl -fsS "$fulltext" | python3 -c 'import json, sys; print(json.load(sys.stdin)["count"])')
  [ "$found" -gt 0 ] && break
  sleep 0.25
done
echo "full-text «лечение» on the demo catalogue: $found documents"
load "full-text query (demo)" "${url}search?type=fulltext&q=$(python3 -c 'import urllib.parse; print(urllib.parse.quote("лечение"))')"
