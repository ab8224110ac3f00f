#!/usr/bin/env bash
# The PDF viewer: a 500-page document opened and its first page shown.
# Usage: bench/viewer.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target bench_viewer_open >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/bench_viewer_open"
