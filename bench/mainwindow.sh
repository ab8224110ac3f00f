#!/usr/bin/env bash
# Benchmarks of the main window on the large synthetic catalogue: the whole
# catalogue as one book list (authors off and on), the header's filter and
# orders and the list's end on it, start-up to a usable window (the catalogue
# cached), the list panels opened and searched, and automatic showing while
# the Down arrow is held.
# Usage: bench/mainwindow.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:-$build/data/books-20k.mdb}
cmake --build "$build" --target mainwindow-bench folioscope-mdbimport folioscope-test-data >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench=$build/bin/mainwindow-bench
"$bench" load "$catalogue"
"$bench" load --authors "$catalogue"
"$bench" interact "$catalogue"
# The first start imports the catalogue if its cache is missing; the ones after open the cache.
"$bench" startup "$catalogue" >/dev/null
"$bench" startup "$catalogue"
"$bench" startup --search-type 1 "$catalogue"
"$bench" panels "$catalogue"
"$bench" autoshow "$catalogue"
