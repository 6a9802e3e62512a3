#!/usr/bin/env bash
# scripts/build.sh <build-dir> [extra cmake arguments...]: set up, configure and build everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
"$root/scripts/setup.sh"
# The configure's own summary (which optional parts are built, and why one is left out) is
# shown; its other lines are not. Errors go to stderr as they come.
cmake -S "$root" -B "$dir" -G Ninja "$@" | { grep '^-- kova: ' || true; }
cmake --build "$dir" --parallel "$(nproc)"
