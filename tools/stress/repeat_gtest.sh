#!/usr/bin/env bash
# Chosen tests run again and again inside the test binary (--gtest_repeat),
# in several processes side by side, every run to its end, and counted: how
# many runs of each test failed. By hand, to see whether a verdict holds
# when test processes share the machine, e.g. the late-answer tests in 8
# processes beside 8 busy loops:
#   CPU_LOAD=8 tools/stress/repeat_gtest.sh build 'LateAnswers.*' 40 8
#   tools/stress/repeat_gtest.sh [build dir] [gtest filter] [repeats] [processes]
# defaults: build '*' 10 8. Each process runs the filter `repeats` times in
# a row; CPUS, DISK_LOAD and CPU_LOAD as for repeat_e2e.sh (see common.sh).
# The logs stay in a folder it names.
set -euo pipefail
STRESS=$(dirname "$0")
source "$STRESS/../packages.sh"
source "$STRESS/common.sh"
require_test_packages python3-openpyxl   # the tests read the saved workbooks back
BUILD_DIR=${1:-build}
FILTER=${2:-*}
REPEATS=${3:-10}
PROCESSES=${4:-8}
require_built_tests "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
if ! [[ $REPEATS =~ ^[1-9][0-9]*$ && $PROCESSES =~ ^[1-9][0-9]*$ ]]; then
  echo "repeats and processes are positive numbers" >&2
  exit 2
fi
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/meterlink-gtest.XXXXXX")

runs=()
stop_runs() { stop_processes "${runs[@]}"; runs=(); }
at_exit stop_runs
start_disk_load
start_cpu_load
began=$SECONDS
for ((p = 1; p <= PROCESSES; ++p)); do
  QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$BUILD_DIR/tests/meter_tests" --gtest_filter="$FILTER" \
    --gtest_repeat="$REPEATS" >"$LOGS/$p.log" 2>&1 &
  runs+=($!)
done
status=0
for pid in "${runs[@]}"; do wait "$pid" || status=1; done
runs=()

# gtest ends each test run in "[       OK ] Name (N ms)" or
# "[  FAILED  ] Name (N ms)"; the summaries repeat the names without a time.
passed=$(cat "$LOGS"/*.log | grep -cE '^\[       OK \] .* \([0-9]+ ms\)$' || true)
failed=$(cat "$LOGS"/*.log | grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' || true)
echo "'$FILTER' $REPEATS times in each of $PROCESSES processes ($((SECONDS - began)) s):" \
  "$((passed + failed)) test runs, $failed failed; logs in $LOGS"
if [ "$failed" != 0 ]; then
  cat "$LOGS"/*.log | grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' |
    sed -E 's/^\[  FAILED  \] //; s/ \([0-9]+ ms\)$//' | sort | uniq -c | sort -rn
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "a process ended badly without a failed test (a crash?); see $LOGS" >&2
  exit 1
fi
