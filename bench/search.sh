#!/usr/bin/env bash
# Benchmarks of the search panels on the large synthetic catalogue: opening
# each list panel, moving from row to row, and the title search.
# Usage: bench/search.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=$(realpath "${1:-$build/data/books-20k.mdb}")
cmake --build "$build" --target search-bench folioscope-mdbimport folioscope-test-data >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/search-bench" "$catalogue"
