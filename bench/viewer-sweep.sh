#!/usr/bin/env bash
# 200 mutated PDF files (the demo's documents, damaged) opened in the real
# viewer: how many are shown, refused or freeze it (one line a file on
# stderr). Not part of the tests.
# Usage: bench/viewer-sweep.sh [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target viewer_sweep folioscope-demo >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/viewer_sweep" "$build/bin/PDF" "${1:-200}"
