#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole suite under a private X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The suite runs with the checks that GUI-thread-only code runs on the GUI thread.
bash scripts/build.sh -DQOR_CHECK_GUI_THREAD=ON
build_dir=${QOR_BUILD_DIR:-build}

# Tests never touch a real user's settings.
sandbox=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox/home" "$sandbox/config"

# The server picks a free display number itself, so runs side by side never share one.
# Without -noreset it resets whenever its last client leaves and drops connections made meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$sandbox/display" 2>"$sandbox/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$sandbox/display" ] && break
  sleep 0.1
done
if [ ! -s "$sandbox/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$sandbox/xvfb.log" >&2
  exit 1
fi

cd "$build_dir"
DISPLAY=":$(head -n1 "$sandbox/display")" HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" \
  LIBGL_ALWAYS_SOFTWARE=1 \
  ctest --output-on-failure -j"$(nproc)" --timeout 300
