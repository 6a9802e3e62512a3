#!/usr/bin/env bash
# scripts/build.sh <build-dir> [extra cmake arguments...]: set up, configure and build everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
"$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
