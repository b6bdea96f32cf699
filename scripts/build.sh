#!/usr/bin/env bash
# Configures and builds the tree into ./build (or $QOR_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QOR_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j"$(nproc)"
