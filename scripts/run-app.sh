#!/usr/bin/env bash
# Installs what is needed, builds the program and what it reads at run time (not the tests or
# benchmarks), and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/configure-app.sh
# Reconfigures by itself when a CMake file changed; with nothing changed it only checks.
cmake --build "$app_build_dir" --target Kavor -j"$(nproc)"
exec "$app_build_dir/Planning/Kavor" "$@"
