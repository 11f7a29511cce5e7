#!/usr/bin/env bash
# Set up, build and either start the tool or run the whole test suite.
#   ./build.sh run    install what is missing, build the tool and the test
#                     meter and start the tool (it needs a display: a desktop
#                     session, or xvfb-run, which it installs where there is
#                     no display)
#   ./build.sh test   install what is missing, build, run every test headless;
#                     then build the checked tree (clang, AddressSanitizer and
#                     UndefinedBehaviorSanitizer, with the libFuzzer targets)
#                     and run the same suite there, with each fuzz target
#                     replaying the inputs kept in tests/fuzz/ (its corpus
#                     and regressions, each file once; no new inputs made)
set -euo pipefail
cd "$(dirname "$0")"

MODE=${1:-run}
case "$MODE" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

source tools/packages.sh
have_display() { [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; }
if [ "$MODE" = test ]; then
  PACKAGES=("${TEST_PACKAGES[@]}")
else
  PACKAGES=("${RUN_PACKAGES[@]}")
  # Where there is no display, what the tool is then started with.
  have_display || PACKAGES+=("${DISPLAY_PACKAGES[@]}")
fi

mapfile -t missing < <(missing_packages "${PACKAGES[@]}")
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

case "$MODE" in
  run)
    # The test meter is small and needs nothing more: a person can try the
    # tool against it at once.
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tool_and_test_meter
    if ! have_display; then
      echo "The tool is built ($BUILD_DIR/meterlink), with the test meter ($BUILD_DIR/tools/test_meter)," >&2
      echo "but there is no display to show it on." >&2
      echo "Start it from a desktop session, or on a machine without one under a virtual display:" >&2
      echo "  xvfb-run -a ./build.sh run" >&2
      exit 1
    fi
    exec "$BUILD_DIR/meterlink" ;;
  test)
    cmake --build "$BUILD_DIR" -j"$(nproc)"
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
esac
