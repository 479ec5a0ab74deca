#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan) under build/fuzz and runs each on its
# committed corpus for a bounded time, as many at once as there are cores. Any crash, leak,
# sanitizer report, timeout or memory blow-up fails the run; the input that caused it is kept
# under build/fuzz/artifacts/.
#   scripts/fuzz.sh                          every target for 20 s
#   KMX_FUZZ_SECONDS=1800 scripts/fuzz.sh    a longer local run
#   scripts/fuzz.sh modbus_reply codepage    chosen targets only
# New inputs a run finds go to build/fuzz/found/<target>, not into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
seconds="${KMX_FUZZ_SECONDS:-20}"
jobs="${KMX_FUZZ_JOBS:-$(nproc)}"
dir=build/fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKMX_FUZZ=ON -DKMX_BUILD_BENCH=OFF -DKMX_WERROR="${KMX_WERROR:-OFF}" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$dir" -j "$jobs" --target "${build_targets[@]}"

rm -rf "$dir/artifacts" "$dir/logs"
mkdir -p "$dir/artifacts" "$dir/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LC_ALL=C.UTF-8

run_one() {
  local t=$1
  mkdir -p "$dir/found/$t"
  # The first folder receives what the run adds; the committed corpus is only read.
  "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" \
    "$dir/found/$t" "fuzz/corpus/$t" >"$dir/logs/$t.log" 2>&1
}

pids=()
names=()
failed=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  t=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $t clean, ${runs:-?} inputs in ${seconds} s"
  else
    failed+=("$t")
    echo "fuzz: $t FAILED; its log ($dir/logs/$t.log) ends:"
    tail -n 60 "$dir/logs/$t.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs kept in $dir/artifacts/"
  exit 1
fi
