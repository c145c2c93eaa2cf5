#!/usr/bin/env bash
# Builds Varkel in Release into ${VARKEL_BENCH_BUILD_DIR:-build-bench}, runs every benchmark of
# bench/ in one run on the offscreen platform, and writes docs/benchmarks.md: each aim beside its
# measured figure, and the machine the figures come from.
#
#   scripts/bench.sh            the full run; writes docs/benchmarks.md
#   scripts/bench.sh --brief    (or VARKEL_BENCH_BRIEF=1) each benchmark once, briefly, so that
#                               none stops building or running: the report goes into the build
#                               folder, and the run fails only when a benchmark fails to run
#                               (an error it reports, a crash), never on a time.
#
# A brief run keeps the build type of a build folder that is already configured, so CI can reuse
# the folder of its test build: VARKEL_BENCH_BUILD_DIR=build scripts/bench.sh --brief
# VARKEL_BUILD_LOCK=<file> takes that lock (flock) around the build and around the measuring run,
# so that builds sharing the machine wait instead of disturbing the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

brief=${VARKEL_BENCH_BRIEF:-0}
[ -n "$brief" ] || brief=0
for arg in "$@"; do
  case $arg in
    --brief) brief=1 ;;
    -h | --help)
      sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench.sh: unknown argument '$arg' (only --brief)" >&2
      exit 2
      ;;
  esac
done

build_dir=${VARKEL_BENCH_BUILD_DIR:-build-bench}
lock=()
[ -z "${VARKEL_BUILD_LOCK:-}" ] || lock=(flock "$VARKEL_BUILD_LOCK")

bash scripts/deps.sh

configure=(-G Ninja -DVARKEL_BENCH=ON)
if [ "$brief" = 0 ] || [ ! -f "$build_dir/CMakeCache.txt" ]; then
  configure+=(-DCMAKE_BUILD_TYPE=Release)
fi
cmake -S . -B "$build_dir" "${configure[@]}" >/dev/null

# The benchmarks, and what they run or load: varkelctl, the menu library, the device library,
# the program folder's data files and generated skin.
benches=()
for src in bench/bench_*.cpp; do
  benches+=("$(basename "$src" .cpp)")
done
"${lock[@]}" nice cmake --build "$build_dir" -j "$(nproc)" \
  --target varkelctl menuex lowerdev varkel_data skins "${benches[@]}"

if [ "$brief" = 0 ]; then
  results=$build_dir/bench-results
  report=docs/benchmarks.md
  min_time=()
else
  results=$build_dir/bench-results-brief
  report=$build_dir/benchmarks-brief.md
  # Google Benchmark 1.7 (Debian 12) takes the minimum time as a number of seconds.
  min_time=(--benchmark_min_time=0.01)
  export VARKEL_BENCH_BRIEF=1
fi
rm -rf "$results"
mkdir -p "$results"
# The commit the figures belong to, for the report.
commit=$(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
if [ -n "$(git status --porcelain --untracked-files=no -- . ':!docs/benchmarks.md' 2>/dev/null)" ]; then
  commit="$commit with uncommitted changes"
fi
echo "$commit" >"$results/commit.txt"

export QT_QPA_PLATFORM=offscreen
if [ -n "${VARKEL_BUILD_LOCK:-}" ]; then
  exec 9>>"$VARKEL_BUILD_LOCK"
  flock 9
fi
run_start=$(date +%s)
run_status=0
for name in "${benches[@]}"; do
  echo "== $name"
  start=$(date +%s%N)
  status=0
  # The window start-up benchmark needs an X server: a virtual one when there is no display.
  wrap=()
  if [ "$name" = bench_window_start ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  "${wrap[@]}" "$build_dir/bench/$name" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
    "${min_time[@]}" 9>&- || status=$?
  took=$((($(date +%s%N) - start) / 1000000))
  printf '== %s: exit %d after %d.%03d s\n' "$name" "$status" $((took / 1000)) $((took % 1000))
  echo "$status" >"$results/$name.exit"
  [ "$status" = 0 ] || run_status=1
done
[ -z "${VARKEL_BUILD_LOCK:-}" ] || flock -u 9
echo "== every benchmark ran in $(($(date +%s) - run_start)) s"

report_args=(--build-dir "$build_dir" --results "$results" --out "$report")
[ "$brief" = 0 ] || report_args+=(--brief)
report_status=0
python3 scripts/bench_report.py "${report_args[@]}" || report_status=$?
echo "== report: $report"
if [ "$run_status" != 0 ] || [ "$report_status" != 0 ]; then
  echo "bench.sh: a benchmark failed to run (see above and $report)" >&2
  exit 1
fi
