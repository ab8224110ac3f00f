#!/usr/bin/env bash
# The full-text benchmark on pages of real running Russian text (see
# bench/fulltext.sh --dense), so that bench/run-all.sh's table holds the
# build's speed and the index's size on such pages beside the generated ones.
# Usage: bench/fulltext-dense.sh [N] [JOBS]   (defaults: as many files as the texts give, all cores)
set -euo pipefail
exec bash "$(dirname "$0")/fulltext.sh" --dense "$@"
