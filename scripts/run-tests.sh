#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole suite under a private X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${QOR_BUILD_DIR:-build}

# Tests never touch a real user's settings.
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config"

cd "$build_dir"
HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" LIBGL_ALWAYS_SOFTWARE=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300
