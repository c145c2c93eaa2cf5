#!/usr/bin/env bash
# Builds Varkel and runs every test. VARKEL_SANITIZE=address,undefined builds and tests with sanitizers.
# The suite runs through scripts/run-tests.sh: as root, VARKEL_TEST_USER=<account> runs the tests
# labelled needs-user as that account (CI does); VARKEL_TEST_RESULTS=<folder> keeps ctest's JUnit files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
args=(-DBUILD_TESTING=ON)
if [ -n "${VARKEL_SANITIZE:-}" ]; then
  args+=("-DVARKEL_SANITIZE=$VARKEL_SANITIZE" -DVARKEL_BENCH=OFF)
fi
bash scripts/build.sh "${args[@]}"
build_dir=${VARKEL_BUILD_DIR:-build}
bash scripts/run-tests.sh "$build_dir"
