#!/bin/sh
# Builds the expression fuzz target against the sanitizer build (build-asan, double
# precision) with the seeded mutation driver and runs it on CPUs 6-7.
#   tests/fuzz/run_fuzz_expression.sh [seconds [seed]]
#   tests/fuzz/run_fuzz_expression.sh -f file      (runs the text of one file once)
# The input that ends a run (sanitizer report, escaping exception, hang) is printed as
# "fuzz input: ...". Allocations above 256 MB return null under ASan here, so that a huge
# range ends in the library's EOutOfMemory instead of exhausting the machine.
set -e
[ $# -eq 0 ] && set -- 60
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-asan
taskset -c 0-5 cmake --build "$build" -j3 --target expression_d
taskset -c 0-5 g++ -std=c++20 -O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer \
    -fno-sanitize-recover=undefined -DWAVEMIRE_FUZZ_DRIVER \
    -I"$root" "$root/tests/fuzz/fuzz_expression.cpp" "$root/tests/expression/engine/test_words.cpp" \
    "$build/expression/libexpression_d.a" "$build/dsp/components/libdsp_components_d.a" \
    "$build/numeric/libnumeric_d.a" \
    "$build/platform/libplatform.a" $(pkg-config --libs fftw3 fftw3f) -llapack -lblas -lpthread \
    -o "$build/fuzz_expression"
ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=256 taskset -c 6,7 "$build/fuzz_expression" "$@"
