#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS TARGET...
# Runs each libFuzzer target for SECONDS on its committed seeds and past findings (fuzz/corpus and
# fuzz/regressions), growing a working corpus in BUILD_DIR/corpus/<target>. Any finding (crash,
# sanitizer report, leak, an input over 1 s or 2 GB) stops that target, leaves the input in
# BUILD_DIR/findings/<target>/ and makes the script fail once every target has run.
set -uo pipefail

build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
failed=()

for target in "$@"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  dict=()
  if [ -f "$root/fuzz/dict/$target.dict" ]; then
    dict=(-dict="$root/fuzz/dict/$target.dict")
  fi
  echo "== $target for ${seconds}s"
  LP_NUM_THREADS=0 \
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
      "$work" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"
  if [ $? -ne 0 ]; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Findings in: ${failed[*]} (inputs under $build/findings/)" >&2
  exit 1
fi
