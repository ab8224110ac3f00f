#!/usr/bin/env bash
# Benchmarks of the catalogue engine: every target as a ratio, on the
# 20,000-document test catalogue the build unpacks and, when given, on a
# larger one (the import's growth and peak memory are measured on that).
# Usage: bench/catalogue.sh [LARGER.mdb]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target catalogue-bench folioscope-mdbimport folioscope-test-data >/dev/null
"$build/bin/catalogue-bench" "$build/data/books-20k.mdb" ${1:+"$(realpath "$1")"}
