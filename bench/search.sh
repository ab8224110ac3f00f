#!/usr/bin/env bash
# Benchmarks of the search panels on the large synthetic catalogue.
# Usage: bench/search.sh [BOOKS.mdb]   (default: ../shared/fixtures/books-20k.mdb)
# Builds in its own folder (build-bench-search/ or $BENCH_BUILD_DIR), optimised.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench-search}
catalogue=$(realpath "${1:-$root/../shared/fixtures/books-20k.mdb}")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PROJECT_folioscope_INCLUDE="$root/bench/search.cmake" >/dev/null
cmake --build "$build" --target search-bench folioscope-mdbimport >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/search-bench" "$catalogue"
