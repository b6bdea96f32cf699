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
echo "The build in $build_dir has no program $app; build the target Kavor." >&2
exit 1
