#!/usr/bin/env bash
# Benchmarks of the catalogue engine on the large synthetic catalogue.
# Usage: bench/catalogue.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:-$build/data/books-20k.mdb}
cmake --build "$build" --target catalogue-bench folioscope-mdbimport folioscope-test-data >/dev/null
"$build/bin/catalogue-bench" "$catalogue"
