#!/usr/bin/env bash
# Printing a 500-page PDF: through CUPS as the document's own PDF, and a part of it to a file.
# Usage: bench/print.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target print_bench >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/print_bench"
