#!/usr/bin/env bash
# Builds Varkel and runs it from the build tree (the program folder). Without a keyboard that
# varkelctl can find and open, the simulated keyboard is used (its memory and trace live in
# ~/.cache/varkel-sim). Without a display the program runs on a virtual X server long enough
# to take a screenshot of its window, which is saved in the build folder, and then ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
build_dir=${VARKEL_BUILD_DIR:-build}
# A new build folder gets the program alone (no test tools needed); one that scripts/test.sh
# configured keeps its tests.
if [ -f "$build_dir/CMakeCache.txt" ]; then
  bash scripts/build.sh
else
  bash scripts/build.sh -DBUILD_TESTING=OFF
fi
if [ -z "${LOWERDEV_SIM:-}" ] && ! devices=$("$build_dir/varkelctl" devices 2>&1); then
  echo "$devices"
  export LOWERDEV_SIM="${XDG_CACHE_HOME:-$HOME/.cache}/varkel-sim"
  echo "No keyboard to use: using the simulated keyboard in $LOWERDEV_SIM"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/varkel"
fi
shot="$(cd "$build_dir" && pwd)/screens/run.png"
mkdir -p "$(dirname "$shot")"
echo "No display: running on a virtual X server; the window's screenshot goes to $shot"
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1/varkel" & program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  if ! timeout 30 xdotool search --sync --onlyvisible --name "^Varkel" >/dev/null; then
    echo "The window did not show within 30 s" >&2
    exit 1
  fi
  sleep 1  # the first paint
  import -window root "$2"
  echo "Screenshot saved: $2"
' run "$build_dir" "$shot"
