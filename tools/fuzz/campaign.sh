#!/usr/bin/env bash
# A longer fuzzing campaign for a person to run: every fuzz target in turn
# for the given seconds (default 600), from its corpus and its regressions,
# with what it finds kept under build-checked/campaign/. Prints each
# target's final executions and coverage. A crash leaves its input in
# build-checked/campaign/artifacts/: fix the fault, then copy the input into
# tests/fuzz/regressions/<target>/ so that every later build replays it.
#   tools/fuzz/campaign.sh [seconds per target] [target...]
# NO_BUILD=1 skips the build (for several campaigns side by side).
# KEEP=1 then merges into tests/fuzz/corpus/<target>/ those of the
# campaign's inputs that reach code the corpus doesn't (libFuzzer -merge=1;
# the kept files are named by their SHA-1). The test run replays the corpus
# as it is committed, so what a campaign finds counts only once kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/packages.sh
require_test_packages "${RUN_PACKAGES[@]}" clang libclang-rt-14-dev
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(frames codecs announcement network_block slot_mapping form1)

CHECKED_DIR=${CHECKED_DIR:-build-checked}
if [ -z "${NO_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$CHECKED_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMETERLINK_FUZZ=ON >/dev/null
  cmake --build "$CHECKED_DIR" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")
fi

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
out=$CHECKED_DIR/campaign
mkdir -p "$out/artifacts"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  flags=()
  [ "$t" = form1 ] && flags=(-detect_leaks=0)
  # The campaign's own folder first (libFuzzer writes its finds there), then
  # the seeds and the regressions of targets that have them.
  dirs=("$out/corpus/$t")
  for d in "tests/fuzz/corpus/$t" "tests/fuzz/regressions/$t"; do [ -d "$d" ] && dirs+=("$d"); done
  echo "== fuzz_$t for ${seconds}s"
  if ! "$CHECKED_DIR/tests/fuzz/fuzz_$t" "${flags[@]}" -max_total_time="$seconds" -timeout=25 \
       -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" "${dirs[@]}" >"$out/$t.log" 2>&1; then
    echo "   FAILED: see $out/$t.log and $out/artifacts/"
    status=1
    failed=1
  else
    failed=0
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units' "$out/$t.log" | sed 's/^/   /' || true
  # Nothing is kept from a campaign that failed: fix the fault first.
  if [ -n "${KEEP:-}" ] && [ "$failed" = 0 ]; then
    mkdir -p "tests/fuzz/corpus/$t"
    before=$(find "tests/fuzz/corpus/$t" -type f | wc -l)
    "$CHECKED_DIR/tests/fuzz/fuzz_$t" "${flags[@]}" -merge=1 -timeout=25 \
      "tests/fuzz/corpus/$t" "$out/corpus/$t" >"$out/$t.merge.log" 2>&1 ||
      { echo "   merge FAILED: see $out/$t.merge.log"; status=1; continue; }
    echo "   kept $(($(find "tests/fuzz/corpus/$t" -type f | wc -l) - before)) inputs in tests/fuzz/corpus/$t/"
  fi
done
exit $status
