#!/usr/bin/env bash
# Builds kavorMakeDemoCT and writes the demonstration CT (a synthetic pelvis with both hips,
# 512 x 512 x 400) as a DICOM series into FOLDER, by default <build>/DemoCT.
# Usage: scripts/make-demo-ct.sh [FOLDER] [kavorMakeDemoCT options]   (--help lists them)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QOR_BUILD_DIR:-build}
folder="$build_dir/DemoCT"
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  folder=$1
  shift
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target kavorMakeDemoCT -j"$(nproc)"
exec "$build_dir/Tools/DemoData/kavorMakeDemoCT" "$@" "$folder"
