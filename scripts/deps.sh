#!/usr/bin/env bash
# Installs the Debian 12 packages Varkel needs: `deps.sh run` those that building and running the
# program need (scripts/run.sh), `deps.sh` with no argument those and the test, benchmark,
# sanitizer and package tools besides (scripts/test.sh, CI).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache gzip python3
  qt6-base-dev libgl-dev libudev-dev libxkbcommon-dev xkb-data
  fonts-dejavu-core
  xvfb xauth xdotool imagemagick
)
case "${1:-all}" in
run) ;;
all)
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
    clang libclang-rt-14-dev
    dpkg-dev file desktop-file-utils acl lintian appstream man-db
  ) ;;
*)
  echo "usage: deps.sh [run]" >&2
  exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
