#!/usr/bin/env bash
# Sets up a fresh machine, builds the project and runs kova_app with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/kova_app" "$@"
