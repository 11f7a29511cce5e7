#!/usr/bin/env bash
# The tests as a second user of the machine: every user can run them, after
# another user and side by side with one, and the port leases keep each test
# meter's port its own across users. As root, by hand:
#   tools/stress/second_user.sh [tests] [jobs]
# defaults: the end-to-end tests, 4 ('.' runs every test).
# It makes a throwaway user and builds one copy of this working tree as root
# and one as the user, then runs the tests as root, as the user alone, and
# as both side by side. Then each user's process holds a lease and the
# other's tests, left that one port, must find none; once the lease is given
# back they run. The user, its home and root's copy go at the end; the logs
# stay. DISK_LOAD=N keeps N writers busy on the temporary file system while
# the tests run, and CPU_LOAD=N as many busy processes on the processors
# (see common.sh).
set -euo pipefail
[ "$(id -u)" = 0 ] || { echo "run this as root" >&2; exit 2; }
SRC=$(cd "$(dirname "$0")/../.." && pwd)
source "$SRC/tools/packages.sh"
source "$SRC/tools/stress/common.sh"
require_test_packages "${RUN_PACKAGES[@]}" python3-openpyxl
TESTS=${1:-$E2E_SUITES}
JOBS=${2:-4}
OTHER=meterlink-second
if id "$OTHER" >/dev/null 2>&1; then
  echo "a user $OTHER exists already; remove it first" >&2
  exit 2
fi

LOGS=$(mktemp -d /tmp/meterlink-second-user.XXXXXX)
ROOT_TREE=$(mktemp -d /tmp/meterlink-root-tree.XXXXXX)
useradd --create-home --shell /bin/bash "$OTHER"
OTHER_HOME=$(getent passwd "$OTHER" | cut -d: -f6)
OTHER_TREE=$OTHER_HOME/meterlink
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  userdel --remove "$OTHER" 2>/dev/null || echo "could not remove user $OTHER" >&2
  rm -rf "$ROOT_TREE" "/tmp/runtime-$OTHER"   # the latter Qt's, with no XDG_RUNTIME_DIR
}
at_exit cleanup

# A command as root or as the other user, in a fresh environment.
as() {
  local who=$1
  shift
  if [ "$who" = root ]; then
    env -i HOME=/root USER=root LOGNAME=root PATH="$PATH" QT_QPA_PLATFORM=offscreen "$@"
  else
    runuser -u "$OTHER" -- env -i HOME="$OTHER_HOME" USER="$OTHER" LOGNAME="$OTHER" PATH="$PATH" \
      QT_QPA_PLATFORM=offscreen "$@"
  fi
}
tree_of() { if [ "$1" = root ]; then echo "$ROOT_TREE"; else echo "$OTHER_TREE"; fi; }

failed=0
fail() { echo "FAILED: $*"; failed=1; }

# One snapshot of the working tree, so that both users build the same code.
git -C "$SRC" ls-files -z --cached --others --exclude-standard |
  tar -C "$SRC" --null -T - --ignore-failed-read -cf "$LOGS/tree.tar"
as "$OTHER" mkdir "$OTHER_TREE"
as "$OTHER" tar -C "$OTHER_TREE" -xf - <"$LOGS/tree.tar"
tar -C "$ROOT_TREE" -xf "$LOGS/tree.tar"
for who in root "$OTHER"; do
  tree=$(tree_of "$who")
  echo "building $tree as $who (log $LOGS/build-$who.log)"
  if ! { as "$who" cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
         as "$who" cmake --build "$tree/build" -j"$JOBS"; } >"$LOGS/build-$who.log" 2>&1; then
    tail -30 "$LOGS/build-$who.log"
    exit 1
  fi
done

TMPDIR=/tmp start_disk_load   # where both users' tests, in a fresh environment, make their folders
start_cpu_load

# Runs the tests as one user, the log in $LOGS/<name>.log; fails when a
# test failed or a meter heard another test's tool.
run_tests() {
  local who=$1 name=$2 began=$SECONDS status=0
  local log=$LOGS/$name.log
  as "$who" ctest --test-dir "$(tree_of "$who")/build" -R "$TESTS" -j"$JOBS" --timeout 300 --no-tests=error \
    --output-on-failure >"$log" 2>&1 || status=1
  echo "$name: $(grep -E 'tests passed|No tests were found' "$log"), $((SECONDS - began)) s"
  if grep -q "heard another client" "$log"; then
    echo "  a meter heard another client"
    status=1
  fi
  [ "$status" = 0 ] || echo "  FAILED; see $log"
  return "$status"
}

run_tests root root-first || failed=1
run_tests "$OTHER" "$OTHER-alone" || failed=1
run_tests root root-side-by-side &
root_run=$!
run_tests "$OTHER" "$OTHER-side-by-side" &
other_run=$!
started=("$root_run" "$other_run")
wait "$root_run" || failed=1
wait "$other_run" || failed=1
started=()

# One user's process holds a lease, its meter stopped; the other user's
# meter tests, left only that port, must find no port, and do find it once
# the lease is given back.
cross_check() {
  local holder=$1 other=$2 port= line
  coproc HOLDER { as "$holder" "$(tree_of "$holder")/build/tests/meter_tests" --gtest_also_run_disabled_tests \
                    --gtest_filter=PortLease.DISABLED_HoldsALeaseUntilItsInputEnds 2>&1; }
  local holder_pid=$HOLDER_PID holder_in=${HOLDER[1]} holder_out=${HOLDER[0]}
  started=("$holder_pid")
  while read -r -t 60 line <&"$holder_out"; do
    if [[ $line =~ ^leased\ port\ ([0-9]+)$ ]]; then
      port=${BASH_REMATCH[1]}
      break
    fi
  done
  if [ -z "$port" ]; then
    fail "$holder held no lease"
    return
  fi
  local life=("$(tree_of "$other")/build/tests/meter_tests" --gtest_filter='TestMeterLife.*')
  local log=$LOGS/lease-of-$holder-$other.log
  if as "$other" METERLINK_TEST_PORTS="$port-$port" "${life[@]}" >"$log" 2>&1 ||
     ! grep -q "no port could be leased" "$log"; then
    fail "port $port, leased by $holder, was not passed over by $other; see $log"
  else
    echo "port $port, leased by $holder, passed over by $other"
  fi
  exec {holder_in}>&-
  cat <&"$holder_out" >/dev/null
  wait "$holder_pid" || fail "$holder's lease holder failed"
  started=()
  log=$LOGS/lease-of-$holder-given-back-$other.log
  if as "$other" METERLINK_TEST_PORTS="$port-$port" "${life[@]}" >"$log" 2>&1; then
    echo "port $port, given back by $holder, taken by $other"
  else
    fail "port $port, given back by $holder, not taken by $other; see $log"
  fi
}
cross_check "$OTHER" root
cross_check root "$OTHER"

if [ "$failed" = 0 ]; then
  echo "all passed; logs in $LOGS"
else
  echo "some failed; logs in $LOGS"
  exit 1
fi
