# Sourced by the scripts that build parts of the program: configures the program's own build
# folder, ./build-app (or $QOR_APP_BUILD_DIR), once, without the tests, benchmarks or header
# checks, and sets app_build_dir to it. The test command builds ./build with the GUI-thread
# checks on: one folder shared by both would be reconfigured and rebuilt at every switch.
app_build_dir=${QOR_APP_BUILD_DIR:-build-app}
if [ ! -f "$app_build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$app_build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_TESTING=OFF \
    -DQOR_CHECK_HEADERS=OFF -DQOR_CHECK_GUI_THREAD=OFF
fi
