#!/usr/bin/env bash
# Benchmarks of the main window on the large synthetic catalogue: the whole
# catalogue as one book list (authors off and on), and automatic showing
# while the Down arrow is held.
# Usage: bench/mainwindow.sh [BOOKS.mdb]   (default: the 20,000-document test catalogue the build unpacks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
catalogue=${1:-$build/data/books-20k.mdb}
cmake --build "$build" --target mainwindow-bench folioscope-mdbimport folioscope-test-data >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bin/mainwindow-bench" load "$catalogue"
"$build/bin/mainwindow-bench" load --authors "$catalogue"
"$build/bin/mainwindow-bench" autoshow "$catalogue"
