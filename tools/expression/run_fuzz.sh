#!/bin/sh
# Builds the expression fuzz target against the sanitizer build (build-asan, double
# precision) with the seeded mutation driver and runs it for the given seconds.
#   tools/expression/run_fuzz.sh [seconds]
# Allocations above 1 GB return null under ASan here, so that a huge range ends in the
# library's EOutOfMemory instead of exhausting the machine.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-asan
cmake --build "$build" -j4 --target expression_d
g++ -std=c++20 -O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -DWAVEMIRE_FUZZ_DRIVER \
    -I"$root" "$root/tools/expression/fuzz_expression.cpp" "$root/tests/expression/engine/test_words.cpp" \
    "$build/expression/libexpression_d.a" "$build/dsp/libdsp_d.a" "$build/numeric/libnumeric_d.a" \
    "$build/platform/libplatform.a" $(pkg-config --libs fftw3 fftw3f) -llapack -lblas -lpthread \
    -o "$build/fuzz_expression"
ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=1024 "$build/fuzz_expression" "${1:-60}"
