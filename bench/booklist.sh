#!/usr/bin/env bash
# The book list alone on the large synthetic catalogue: the whole catalogue
# loaded as one list into a shown grid, authors off and on, the cost of each
# part (query, composition, handing over, serving events) and peak memory.
# Usage: bench/booklist.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:-$build/data/books-20k.mdb}
cmake --build "$build" --target booklist-bench folioscope-mdbimport folioscope-test-data >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bin/booklist-bench" "$catalogue"
"$build/bin/booklist-bench" --authors "$catalogue"
