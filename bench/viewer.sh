#!/usr/bin/env bash
# The PDF viewer on a 500-page document: opening it, paging, finding a word.
# Usage: bench/viewer.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target viewer_bench >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/viewer_bench"
