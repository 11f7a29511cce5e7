#!/usr/bin/env bash
# Chosen tests (a ctest pattern; all of them unless told) run again and
# again, in copies side by side, every run to its end, and counted: how
# many runs of each test failed. By hand, to see whether a verdict holds on
# a busy machine, e.g. under a disk load, or with the processors busy too:
#   DISK_LOAD=2 tools/stress/repeat_tests.sh build 40 1 '^DataLog\.'
#   CPU_LOAD=8 DISK_LOAD=2 tools/stress/repeat_tests.sh build 3 1 . 6
#   tools/stress/repeat_tests.sh [build dir] [runs] [copies] [tests] [jobs]
# defaults: build 5 1 . 6. Each copy runs the tests `runs` times in a row,
# each time through ctest with `jobs` tests at once. CPUS, DISK_LOAD and
# CPU_LOAD as for repeat_e2e.sh (see common.sh). The logs stay in a folder
# it names.
set -euo pipefail
STRESS=$(dirname "$0")
source "$STRESS/../packages.sh"
source "$STRESS/common.sh"
require_test_packages python3-openpyxl   # the tests read the saved workbooks back
BUILD_DIR=${1:-build}
RUNS=${2:-5}
COPIES=${3:-1}
TESTS=${4:-.}
JOBS=${5:-6}
require_built_tests "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/meterlink-repeat.XXXXXX")

# One copy: its runs one after another, each logged as <copy>-<run>.log,
# while the script runs; stopped, it stops its run (ctest and its tests, a
# process group of their own).
copy() {
  local c=$1 owner=$2 r run=
  trap '[ -z "$run" ] || { kill -- -"$run" 2>/dev/null; wait "$run"; }; exit 0' TERM
  for ((r = 1; r <= RUNS; ++r)); do
    kill -0 "$owner" 2>/dev/null || return 0
    QT_QPA_PLATFORM=offscreen setsid "${PIN[@]}" ctest --test-dir "$BUILD_DIR" -R "$TESTS" -j"$JOBS" --timeout 300 \
      --output-on-failure --no-tests=error >"$LOGS/$c-$r.log" 2>&1 &
    run=$!
    wait "$run" || true
    run=
  done
}

copies=()
stop_copies() {
  local pid
  for pid in "${copies[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${copies[@]}"; do wait "$pid" 2>/dev/null || true; done
}
at_exit stop_copies
start_disk_load
start_cpu_load
began=$SECONDS
for ((c = 1; c <= COPIES; ++c)); do
  copy "$c" $$ &
  copies+=($!)
done
wait "${copies[@]}"
copies=()

# Each run's log ends in "N% tests passed, F tests failed out of T" and
# lists the failed tests as "<number> - <name> (<why>)"; a run that found
# no tests, or was cut short, has no such line and counts as failed.
runs=0 tests=0 failed=0 bad_runs=0
for log in "$LOGS"/*.log; do
  runs=$((runs + 1))
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
  if [ -z "$line" ]; then
    bad_runs=$((bad_runs + 1))
    echo "$(basename "$log"): no result; see $log"
    continue
  fi
  read -r f t < <(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/' <<<"$line")
  tests=$((tests + t))
  failed=$((failed + f))
  [ "$f" = 0 ] || bad_runs=$((bad_runs + 1))
done
echo "$runs runs of '$TESTS' ($COPIES side by side, $((SECONDS - began)) s): $tests test runs, $failed failed," \
  "$bad_runs runs with a failure; logs in $LOGS"
if [ "$bad_runs" != 0 ]; then
  grep -hE '^[[:space:]]*[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run).*\)' "$LOGS"/*.log |
    sed -E 's/^[[:space:]]*[0-9]+ - //; s/ +#.*\(/ (/' | sort | uniq -c | sort -rn
  exit 1
fi
