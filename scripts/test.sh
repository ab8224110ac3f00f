#!/usr/bin/env bash
# Installs what is needed, builds (warnings are errors here), and runs the
# whole test suite headless. SANITIZE=ON BUILD_DIR=build-asan runs it under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
