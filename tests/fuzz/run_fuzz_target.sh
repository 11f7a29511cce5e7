#!/usr/bin/env bash
# Replays fixed inputs through one fuzz target for CTest; explores nothing.
#   run_fuzz_target.sh TARGET ARTIFACTS_DIR FOLDER...
# Every file of the folders (a folder not made yet has none) is handed to
# libFuzzer by name, so it runs exactly those inputs, once each, and makes
# none of its own: the verdict is the same on every machine. Nothing is
# written but a failing input's copy in ARTIFACTS_DIR.
# FUZZ_FLAGS in the environment adds libFuzzer flags of the target.
set -euo pipefail
target=$1 artifacts=$2
shift 2
files=()
for dir in "$@"; do
  [ -d "$dir" ] || continue
  # Files only: a folder among the arguments would start a fuzzing run.
  for f in "$dir"/*; do [ -f "$f" ] && files+=("$f"); done
done
if ((${#files[@]} == 0)); then echo "no inputs in $*"; exit 0; fi
exec "$target" ${FUZZ_FLAGS:-} -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$artifacts/" "${files[@]}"
