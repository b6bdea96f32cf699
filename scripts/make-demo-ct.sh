#!/usr/bin/env bash
# Builds kavorMakeDemoCT, alone, in the program's build folder and writes the demonstration CT
# (a synthetic pelvis with both hips, 512 x 512 x 400) as a DICOM series into FOLDER, by
# default <program build folder>/DemoCT.
# Usage: scripts/make-demo-ct.sh [FOLDER] [kavorMakeDemoCT options]   (--help lists them)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure-app.sh
folder="$app_build_dir/DemoCT"
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  folder=$1
  shift
fi
cmake --build "$app_build_dir" --target kavorMakeDemoCT -j"$(nproc)"
exec "$app_build_dir/Tools/DemoData/kavorMakeDemoCT" "$@" "$folder"
