#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR). Every
# script (run, test, the package check) builds through this one with the
# same options, so that one build folder serves them all without a
# rebuild: compiler warnings are errors (WERROR=OFF turns that off);
# SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (use another BUILD_DIR for it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DFOLIOSCOPE_WERROR=${WERROR:-ON} -DFOLIOSCOPE_SANITIZE=${SANITIZE:-OFF} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
