#!/usr/bin/env bash
# Builds Varkel and runs every test. VARKEL_SANITIZE=address,undefined builds and tests with sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
args=()
if [ -n "${VARKEL_SANITIZE:-}" ]; then
  args+=("-DVARKEL_SANITIZE=$VARKEL_SANITIZE" -DVARKEL_BENCH=OFF)
fi
bash scripts/build.sh "${args[@]}"
build_dir=${VARKEL_BUILD_DIR:-build}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
