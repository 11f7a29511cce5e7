#!/usr/bin/env bash
# Set up, build and either start the tool or run the whole test suite.
#   ./build.sh run    install what is missing, build, start the tool
#   ./build.sh test   install what is missing, build, run every test headless
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qt6-base-dev libxlsxwriter-dev libmodbus-dev
          libgtest-dev python3-openpyxl xvfb xauth)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

case "${1:-run}" in
  run)
    exec "$BUILD_DIR/meterlink" ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    cd "$BUILD_DIR"
    ctest --output-on-failure -j"$(nproc)" --timeout 300 ;;
  *)
    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
