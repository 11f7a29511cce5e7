#!/usr/bin/env bash
# The end-to-end tests (the real tool against the test meter on loopback,
# the test meter's own tests, and those of its port lease and of a meter
# that cannot start), each run again and again until it fails,
# several side by side: a test that fails now and then on a good tree shows
# here. By hand; the gate runs each of them once.
#   tools/stress/repeat_e2e.sh [build dir] [runs in a row] [side by side]
# defaults: build 30 8. CPUS=0,1 runs them all on those two cores only;
# DISK_LOAD=N keeps N writers busy on the tests' temporary file system
# meanwhile, and CPU_LOAD=N as many busy processes on the processors (see
# common.sh).
set -euo pipefail
STRESS=$(dirname "$0")
source "$STRESS/../packages.sh"
source "$STRESS/common.sh"
require_test_packages python3-openpyxl   # the tests read the saved workbooks back
BUILD_DIR=${1:-build}
RUNS=${2:-30}
JOBS=${3:-8}
require_built_tests "$BUILD_DIR"
start_disk_load
start_cpu_load
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen "${PIN[@]}" ctest -R "$E2E_SUITES" --repeat until-fail:"$RUNS" -j"$JOBS" \
  --timeout 300 --output-on-failure --no-tests=error
