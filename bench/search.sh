#!/usr/bin/env bash
# Benchmarks of the search panels on the large synthetic catalogue: opening
# each list panel, moving from row to row, and the title search.
# Usage: bench/search.sh [BOOKS.mdb]   (default: ../shared/fixtures/books-20k.mdb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=$(realpath "${1:-$root/../shared/fixtures/books-20k.mdb}")
cmake --build "$build" --target search-bench folioscope-mdbimport >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/search-bench" "$catalogue"
