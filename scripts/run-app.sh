#!/usr/bin/env bash
# Installs what is needed, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DQOR_CHECK_GUI_THREAD=OFF
build_dir=${QOR_BUILD_DIR:-build}
app="$build_dir/Planning/Kavor"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "The framework libraries are built in $build_dir; the application itself is not part of this build yet."
