#!/usr/bin/env bash
# Installs what is needed, builds the program and what it reads at run time (not the tests or
# benchmarks), and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A folder of its own: the test command builds ./build with the GUI-thread checks on, and one
# folder shared by both would be reconfigured and rebuilt at every switch.
build_dir=${QOR_APP_BUILD_DIR:-build-app}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_TESTING=OFF \
    -DQOR_CHECK_HEADERS=OFF -DQOR_CHECK_GUI_THREAD=OFF
fi
# Reconfigures by itself when a CMake file changed; with nothing changed it only checks.
cmake --build "$build_dir" --target Kavor -j"$(nproc)"
exec "$build_dir/Planning/Kavor" "$@"
