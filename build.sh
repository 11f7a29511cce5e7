#!/usr/bin/env bash
# Set up, build and either start the tool or run the whole test suite.
#   ./build.sh run    install what is missing, build, start the tool
#   ./build.sh test   install what is missing, build, run every test headless;
#                     then build the checked tree (clang, AddressSanitizer and
#                     UndefinedBehaviorSanitizer, with the libFuzzer targets)
#                     and run the same suite there, with each fuzz target
#                     replaying the inputs kept in tests/fuzz/ (its corpus
#                     and regressions, each file once; no new inputs made)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qt6-base-dev libxlsxwriter-dev libmodbus-dev
          libgtest-dev python3-openpyxl xvfb xauth
          clang libclang-rt-14-dev)   # the checked tree: sanitizers and libFuzzer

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
    (cd "$BUILD_DIR" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

    # The same suite under the sanitizers, and the fuzz targets beside it.
    CHECKED_DIR=${CHECKED_DIR:-build-checked}
    # (The build lists the tests by running them, so the options come first.)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
    CC=clang CXX=clang++ cmake -S . -B "$CHECKED_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMETERLINK_FUZZ=ON >/dev/null
    cmake --build "$CHECKED_DIR" -j"$(nproc)"
    (cd "$CHECKED_DIR" && ctest --output-on-failure -j"$(nproc)" --timeout 300) ;;
  *)
    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
