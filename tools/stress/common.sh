# What the stress scripts share: the check for a built test tree, pinning
# to cores, work to do when the script ends, a disk load and a CPU load.
# Sourced, not run.
#
# Disk load: DISK_LOAD=N starts N writers that keep the file system the
# tests make their log folders on (TMPDIR, else /tmp) writing back while the
# tests run: each rewrites and deletes files of large buffered writes, never
# holding more than DISK_LOAD_MB (default 2048) MB at once. They start only
# when that much for every writer, and 2 GB more, is free there, and they
# stop, their files removed, when the script ends, however it ends (a
# writer whose script is gone stops by itself).
#
# CPU load: CPU_LOAD=N starts N busy processes, each a shell loop that only
# counts, at the tests' own priority (on the cores CPUS names, when it is
# set), so that the tests share the processors with them while they run.
# They stop when the script ends, however it ends; one whose script is gone
# stops by itself within a moment.

# The end-to-end suites: the real tool against the test meter on loopback,
# the test meter's own tests, and those of its port lease and of a meter
# that cannot start.
E2E_SUITES='EndToEnd|LateAnswers|MeterOutages|CutAnswers|UnreachableMeter|MeterAwayAtRealTime|TestMeter|DiscoveryResponder|RealSocket|PortLease|FailedMeterStart'

# Stops the calling script unless the tests are built in the given folder.
require_built_tests() {
  if [ ! -x "$1/tests/meter_tests" ]; then
    echo "The tests are not built in $1: run ./build.sh test first." >&2
    exit 2
  fi
}

# The command prefix that keeps a run on the cores CPUS names (e.g. 0,1);
# empty when CPUS is unset.
PIN=()
[ -z "${CPUS:-}" ] || PIN=(taskset -c "$CPUS")

# Commands run when the script ends, in the order given: at_exit COMMAND...
AT_EXIT=()
at_exit() { AT_EXIT+=("$*"); }
run_at_exit() {
  local command
  for command in "${AT_EXIT[@]}"; do eval "$command" || true; done
}
trap run_at_exit EXIT
# A signal ends the script, and the end runs the commands above.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

DISK_LOAD_DIR=
DISK_LOAD_PIDS=()

# One writer: four files in dir of a quarter of mb each, written in turn,
# then rewritten in turn (a rewrite truncates the file, so the file system
# starts writing the new data back as it is closed), then all deleted; over
# and over until its script (pid owner) is gone or it is told to stop.
disk_writer() {
  local dir=$1 mb=$2 owner=$3 child= round slot
  trap - EXIT HUP INT
  trap '[ -z "$child" ] || { kill "$child" 2>/dev/null; wait "$child"; }; exit 0' TERM
  mkdir -p "$dir"
  while kill -0 "$owner" 2>/dev/null; do
    for round in write rewrite; do
      for slot in 0 1 2 3; do
        dd if=/dev/zero of="$dir/$slot" bs=1M count=$((mb / 4)) status=none 2>/dev/null &
        child=$!
        wait "$child" || true
        child=
      done
    done
    rm -f "$dir"/[0-3]
  done
  rm -rf "$dir"
  rmdir "$(dirname "$dir")" 2>/dev/null || true   # the last writer out
}

# Starts the writers DISK_LOAD asks for, if any; they stop when the script
# ends.
start_disk_load() {
  local writers=${DISK_LOAD:-0} mb=${DISK_LOAD_MB:-2048} base=${TMPDIR:-/tmp} free w
  if ! [[ $writers =~ ^[0-9]+$ && $mb =~ ^[0-9]+$ ]] || [ "$mb" -lt 4 ]; then
    echo "DISK_LOAD is a number of writers, DISK_LOAD_MB at least 4 (MB per writer)" >&2
    exit 2
  fi
  [ "$writers" -gt 0 ] || return 0
  free=$(df -Pm "$base" | awk 'NR == 2 { print $4 }')
  if [ "$free" -lt $((writers * mb + 2048)) ]; then
    echo "disk load: $base has $free MB free; $writers writers of $mb MB need $((writers * mb + 2048))" >&2
    exit 2
  fi
  DISK_LOAD_DIR=$(mktemp -d "$base/meterlink-disk-load.XXXXXX")
  at_exit stop_disk_load
  for ((w = 0; w < writers; ++w)); do
    disk_writer "$DISK_LOAD_DIR/$w" "$mb" $$ &
    DISK_LOAD_PIDS+=($!)
  done
  echo "disk load: $writers writers of up to $mb MB each in $DISK_LOAD_DIR"
}

# Stops the processes given and waits until they have ended.
stop_processes() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

stop_disk_load() {
  stop_processes "${DISK_LOAD_PIDS[@]}"
  DISK_LOAD_PIDS=()
  [ -z "$DISK_LOAD_DIR" ] || rm -rf "$DISK_LOAD_DIR"
  DISK_LOAD_DIR=
}

CPU_LOAD_PIDS=()

# Starts the busy processes CPU_LOAD asks for, if any; they stop when the
# script ends. Each counts to 100000 between looks at its script (pid
# owner), and leaves when that is gone.
start_cpu_load() {
  local busy=${CPU_LOAD:-0} b
  if ! [[ $busy =~ ^[0-9]+$ ]]; then
    echo "CPU_LOAD is a number of busy processes" >&2
    exit 2
  fi
  [ "$busy" -gt 0 ] || return 0
  at_exit stop_cpu_load
  for ((b = 0; b < busy; ++b)); do
    "${PIN[@]}" sh -c 'trap "exit 0" TERM
      while kill -0 "$1" 2>/dev/null; do
        i=0
        while [ "$i" -lt 100000 ]; do i=$((i + 1)); done
      done' cpu-load $$ &
    CPU_LOAD_PIDS+=($!)
  done
  echo "CPU load: $busy busy processes${CPUS:+ on cores $CPUS}"
}

stop_cpu_load() {
  stop_processes "${CPU_LOAD_PIDS[@]}"
  CPU_LOAD_PIDS=()
}
