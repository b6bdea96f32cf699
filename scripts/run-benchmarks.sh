#!/usr/bin/env bash
# Builds Release and prints the speed table: each task of ours against the VTK or ITK class a
# user would pick instead, same data, threads and run. Writes <build>/benchmarks.tsv.
# Usage: scripts/run-benchmarks.sh [--quick] [qorBenchmarks options: --threads N --runs N --filter TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${QOR_BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)" --target qorBenchmarks
run=("$build_dir/Benchmarks/qorBenchmarks" --tsv "$build_dir/benchmarks.tsv" "$@")
# Rows that draw need a display; without one, a private X server serves them.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}"
fi
exec "${run[@]}"
