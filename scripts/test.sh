#!/usr/bin/env bash
# Sets up a fresh machine, builds the project and runs every test.
# scripts/test.sh [build-dir [extra cmake arguments...]]   (default build-dir: build)
# KOVA_TEST_EXCLUDE_LABELS="browser": the tests with those labels (a ctest regex) are left out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
[ $# -gt 0 ] && shift
"$root/scripts/build.sh" "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  ${KOVA_TEST_EXCLUDE_LABELS:+--label-exclude "$KOVA_TEST_EXCLUDE_LABELS"}
