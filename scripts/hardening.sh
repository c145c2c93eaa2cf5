#!/usr/bin/env bash
# The hardening job: one clang build with AddressSanitizer + UndefinedBehaviorSanitizer and
# libFuzzer's coverage (build-hardening) runs the whole suite, then every libFuzzer target for
# VARKEL_FUZZ_SECONDS (default 60) each, from a copy of its seed corpus. One build serves both:
# with clang at -O1 and precompiled headers the build takes about 11 minutes from scratch on two
# cores, the suite about 4 and the fuzz run 5.
#
# The job stays within VARKEL_HARDENING_BUDGET seconds (default 25 minutes). A step that finds too little of the
# budget left is not started, with a line saying so, and the job then fails at its end: a step
# left out is a failure, never a pass. A step that fails, or is still running when the budget
# ends, fails the job too. A crashing input stays in build-hardening/fuzz-runs/<target>/.
# The suite runs through scripts/run-tests.sh: as root with VARKEL_TEST_USER set, the tests
# labelled needs-user run as that account.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

budget=${VARKEL_HARDENING_BUDGET:-1500}
fuzz_seconds=${VARKEL_FUZZ_SECONDS:-60}
deadline=$((SECONDS + budget))
build_dir=build-hardening
lock=/tmp/varkel-build.lock  # builds on a shared machine take turns
skipped=()

say() { echo "hardening: $*"; }
left() { echo $((deadline - SECONDS)); }

# Runs a command within what is left of the budget; stopping it there is a failure.
bounded() {
  local seconds status=0
  seconds=$(left)
  [ "$seconds" -gt 0 ] || { say "the budget ran out before: $*"; return 124; }
  timeout --kill-after=10 "$seconds" "$@" || status=$?
  [ "$status" -ne 124 ] || say "the budget ran out during: $*"
  return "$status"
}

# step NAME NEEDS FUNCTION: runs FUNCTION when NEEDS seconds of the budget are left, else says it
# is skipped (which fails the job at its end) and returns 1. A failing FUNCTION ends the job.
# (FUNCTION runs without errexit, so steps chain their commands with &&.)
step() {
  local name=$1 needs=$2 started=$SECONDS
  if [ "$(left)" -lt "$needs" ]; then
    skip "$name" "$(left) s of the $budget s budget left, it needs $needs s"
    return 1
  fi
  say "$name ..."
  if ! "$3"; then
    say "FAILED $name after $((SECONDS - started)) s"
    exit 1
  fi
  say "$name passed in $((SECONDS - started)) s"
}

skip() {
  say "SKIPPED $1: $2"
  skipped+=("$1")
}

# Line tables only: the reports keep file and line, and the build stays short.
asan_build() {
  cmake -S . -B "$build_dir" -G Ninja -DVARKEL_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
    -DVARKEL_SANITIZE=address,undefined -DVARKEL_FUZZ=ON >/dev/null &&
    bounded nice flock "$lock" cmake --build "$build_dir" -j "$(nproc)" --target all fuzzers
}

asan_suite() {
  bounded bash scripts/run-tests.sh "$build_dir"
}

fuzz_targets() { find "$build_dir/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort; }

# Fuzzes one target in its own folder under build-hardening/fuzz-runs: a copy of the seed corpus
# (libFuzzer adds what it finds there), the log, and any crashing input.
fuzz_one() {
  local target=$1 name=${1##*/fuzz_}
  local seeds=tests/fuzz/corpus/$name run=$build_dir/fuzz-runs/$name
  [ -d "$seeds" ] || { say "$target has no seed corpus $seeds"; return 1; }
  rm -rf "$run" && mkdir -p "$run/corpus" && cp -r "$seeds"/. "$run/corpus" &&
    "$target" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$run/" "$run/corpus" >"$run/log" 2>&1
}

# The executions a run made: libFuzzer's final statistics, else its "Done N runs" line.
executions() {
  local log=$1
  sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p; s/^Done \([0-9]*\) runs.*/\1/p' "$log" | head -n 1
}

report_fuzz() {
  local target=$1 status=$2 name=${1##*/fuzz_}
  local run=$build_dir/fuzz-runs/$name
  say "$(basename "$target"): $(executions "$run/log") executions, exit status $status"
  [ "$status" -eq 0 ] && return 0
  tail -n 40 "$run/log"
  say "$(basename "$target") found a fault; its input is kept in $run/"
  return 1
}

# Runs the targets nproc at a time, then reports each; any finding fails the step.
fuzz_run() {
  local target targets pids=() failed=0 i status
  mapfile -t targets < <(fuzz_targets)
  [ ${#targets[@]} -gt 0 ] || { say "no fuzz targets in $build_dir"; return 1; }
  for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report_fuzz "${targets[$i]}" "$status" || failed=1
  done
  return "$failed"
}

# The time box of every target (one per tests/fuzz/fuzz_*.cpp), nproc side by side, and a minute
# for starting and stopping.
fuzz_run_needs() {
  local count batches
  count=$(find tests/fuzz -maxdepth 1 -name 'fuzz_*.cpp' | wc -l)
  batches=$(((count + $(nproc) - 1) / $(nproc)))
  echo $((batches * fuzz_seconds + 60))
}

if step "clang ASan+UBSan build" 1 asan_build; then
  step "ASan+UBSan suite" 1 asan_suite || true
  step "fuzz run" "$(fuzz_run_needs)" fuzz_run || true
else
  skip "ASan+UBSan suite" "it needs the build"
  skip "fuzz run" "it needs the build"
fi
if [ ${#skipped[@]} -gt 0 ]; then
  say "FAILED: the budget of $budget s was too small; not run: $(printf '[%s] ' "${skipped[@]}")"
  exit 1
else
  say "every step passed in $SECONDS s"
fi
