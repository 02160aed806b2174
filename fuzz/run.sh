#!/usr/bin/env bash
# Runs each fuzz target for a bounded time over its own corpus and prints the
# figures of every run.
#
#   fuzz/run.sh <build-dir> [target...]
#
# FUZZ_SECONDS (default 60) bounds each run; FUZZ_FLAGS adds libFuzzer flags.
# The corpus of a target lives in <build-dir>/corpus/<target>/: it starts as a
# copy of tests/fuzz_seeds/<target>/ and keeps what earlier runs found; the
# seeds in tests/ are never written. A failing input is kept as
# <build-dir>/artifacts/<target>/crash-* (or timeout-*, oom-*), and the run's
# output as <build-dir>/fuzz-logs/<target>.log.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh <build-dir> [target...]}
shift
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz_seeds/*/; do
    t=$(basename "$dir")
    [ -x "$build/fuzz/$t" ] && targets+=("$t")
  done
fi

failed=()
mkdir -p "$build/fuzz-logs"
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus" "$build/artifacts/$t"
  cp -n "$root/tests/fuzz_seeds/$t/"* "$corpus/" 2>/dev/null
  log=$build/fuzz-logs/$t.log
  echo "== $t: ${seconds}s over $corpus"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  QT_QPA_PLATFORM=offscreen LANG=C \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t/" ${FUZZ_FLAGS:-} "$corpus" >"$log" 2>&1
  rc=$?
  last=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "   executions ${execs:-?}, ${rate:-?} exec/s, corpus $(ls "$corpus" | wc -l) files"
  echo "   ${last:-no figures}"
  if [ $rc -ne 0 ]; then
    failed+=("$t")
    echo "   FAILED (exit $rc): see $log and $build/artifacts/$t/"
    grep -m3 -E 'ERROR|property failed|runtime error' "$log" | sed 's/^/   /'
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a finding"
