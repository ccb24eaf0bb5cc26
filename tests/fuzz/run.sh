#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a set time each, from the
# seed corpus with the dictionary. Fails on any finding and prints how to
# reproduce it. Usage: run.sh BUILD_DIR SECONDS_PER_HARNESS
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for harness in load_convert cxf append cgats ase arriving; do
  binary="$build/tests/fuzz/fuzz_$harness"
  work="$build/fuzz-corpus/$harness"        # grows between runs; the seeds stay as committed
  findings="$build/fuzz-findings/$harness"
  mkdir -p "$work" "$findings"
  log="$findings/log.txt"
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/pigmora.dict" -artifact_prefix="$findings/" \
    "$work" "$here/corpus/$harness" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz_$harness: ${runs:-?} runs in ${seconds} s, exit $result"
  if [ "$result" -ne 0 ]; then
    status=1
    tail -n 60 "$log"
    for artifact in "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-*; do
      [ -e "$artifact" ] || continue
      echo "finding: $artifact ($(stat -c %s "$artifact") bytes), base64:"
      base64 -w 76 "$artifact" | head -n 40
      echo "reproduce: $binary $artifact"
    done
  fi
done
exit $status
