#!/usr/bin/env bash
# Builds Varkel and runs it from the build tree (the program folder). Without a keyboard
# attached, the simulated keyboard is used (its memory and trace live in ~/.cache/varkel-sim).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build_dir=${VARKEL_BUILD_DIR:-build}
if [ -z "${LOWERDEV_SIM:-}" ] && ! grep -qsi "HID_ID=0003:00001209:00000005" /sys/class/hidraw/*/device/uevent; then
  export LOWERDEV_SIM="${XDG_CACHE_HOME:-$HOME/.cache}/varkel-sim"
  echo "No keyboard attached: using the simulated keyboard in $LOWERDEV_SIM"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "No display: running without a visible window"
fi
exec "$build_dir/varkel"
