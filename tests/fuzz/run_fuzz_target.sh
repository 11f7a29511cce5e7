#!/usr/bin/env bash
# Runs one fuzz target for CTest.
#   run_fuzz_target.sh replay TARGET REGRESSIONS_DIR ARTIFACTS_DIR
#   run_fuzz_target.sh fuzz TARGET SCRATCH_DIR ARTIFACTS_DIR RUNS CORPUS_DIR...
# `fuzz` starts from an empty scratch folder (where libFuzzer keeps what it
# adds), reads the corpus folders, then makes RUNS further inputs from seed 1.
# FUZZ_FLAGS in the environment adds libFuzzer flags of the target.
set -euo pipefail
mode=$1 target=$2
case "$mode" in
  replay)
    dir=$3 artifacts=$4
    shopt -s nullglob
    files=()
    [ -d "$dir" ] && files=("$dir"/*)
    if ((${#files[@]} == 0)); then echo "no regression inputs in $dir"; exit 0; fi
    exec "$target" ${FUZZ_FLAGS:-} -artifact_prefix="$artifacts/" "${files[@]}" ;;
  fuzz)
    scratch=$3 artifacts=$4 runs=$5
    shift 5
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # A target with no regressions yet has no folder for them.
    dirs=()
    for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
    set -- "${dirs[@]}"
    exec "$target" ${FUZZ_FLAGS:-} -seed=1 -runs="$runs" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
         -artifact_prefix="$artifacts/" "$scratch" "$@" ;;
  *)
    echo "usage: $0 replay|fuzz ..." >&2; exit 2 ;;
esac
