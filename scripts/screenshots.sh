#!/usr/bin/env bash
# Refreshes the guide's screenshots in docs/images/: builds what the end-to-end scenario runs,
# runs the scenario under Xvfb (it writes every step to <build>/screens/e2e-NN-step.png) and copies
# the chosen steps under the names the guide uses.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build_dir=${VARKEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target varkel varkelctl lowerdev menuex skins varkel_data
screens="$build_dir/screens"
python3 tests/e2e/e2e_scenario.py --program-dir "$build_dir" --screens "$screens"
mkdir -p docs/images
# step of the scenario -> name in the guide
while read -r step name; do
  shot=("$screens"/e2e-??-"$step".png)
  [ -f "${shot[0]}" ] || { echo "no screenshot of step $step" >&2; exit 1; }
  cp "${shot[0]}" "docs/images/$name.png"
  echo "docs/images/$name.png <- ${shot[0]}"
done <<'LIST'
main main-window
profile-menu profile-menu
picker-ctrl-a key-picker-combination
macro-recorded macro-editor-recording
picker-macro key-picker-macro
lighting-painted lighting-custom-painted
export-dialog profile-export
watch-program profile-watch-program
profile-list profile-list
gestures gesture-page
LIST
