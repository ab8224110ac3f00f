#!/usr/bin/env bash
# Benchmarks of the catalogue engine on the large synthetic catalogue.
# Usage: bench/catalogue.sh [BOOKS.mdb]   (default: ../shared/fixtures/books-20k.mdb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:-$root/../shared/fixtures/books-20k.mdb}
cmake --build "$build" --target catalogue-bench folioscope-mdbimport >/dev/null
"$build/bin/catalogue-bench" "$catalogue"
