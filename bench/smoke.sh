#!/usr/bin/env bash
# Runs one benchmark program briefly, to show that it runs: the first case of every
# benchmark it registers (the first size listed, the smallest where a benchmark has
# several), one short pass each. A crash, a sanitizer report or a benchmark that reports an
# error fails the run. The test builds register it for every program (bench/CMakeLists.txt).
#
# Run: bench/smoke.sh build/bench/bench_arith_d [more arguments for the program]
set -euo pipefail

program=$1; shift
name=$(basename "$program")
# The listing is no check: in a sanitizer build it skips the leak scan at exit (most of a
# listing's time there); the run below keeps the options it was given.
listed=$(ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$program" --benchmark_list_tests=true) ||
  { echo "$name: listing its benchmarks failed" >&2; exit 1; }
# The first listed name of each benchmark (its name up to the first '/'), each matched
# exactly: the library reads the filter as an extended regular expression.
filter=$(printf '%s\n' "$listed" | awk -F/ 'NF && !seen[$1]++' |
  sed -e 's/[].^$|()[{}*+?\\]/\\&/g' | paste -sd'|')
count=$(printf '%s\n' "$listed" | awk -F/ 'NF && !seen[$1]++' | wc -l)
out=$(mktemp "${TMPDIR:-/tmp}/${name}_smoke_XXXXXX.json")
trap 'rm -f "$out"' EXIT
# --benchmark_min_time=0: a single iteration, the shortest pass this library version runs.
"$program" "--benchmark_filter=^($filter)\$" --benchmark_min_time=0 --benchmark_repetitions=1 \
  "--benchmark_out=$out" --benchmark_out_format=json "$@"
ran=$(grep -c '"run_name"' "$out" || true)
if grep -q '"error_occurred": true' "$out"; then
  echo "$name: a benchmark reported an error (above)" >&2
  exit 1
fi
if [ "$ran" -lt "$count" ]; then
  echo "$name: $ran of $count benchmarks ran" >&2
  exit 1
fi
echo "$name: $count benchmarks run once"
