// Sample-array conversions between TSample and the stored 16-bit, 24-bit and 32-bit float
// formats, beside memcpy of the same TSample array. Every benchmark counts the bytes of
// the TSample side (n x sizeof(TSample)), so the GB/s figures compare directly: the goal
// is at least half of memcpy for the 16-bit and 32-bit float formats.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "numeric/math/sample_conversions.h"

namespace {

TSampleArray TestSignal(int n) {
    TSampleArray x(n);
    for (int i = 0; i < n; ++i) x[i] = static_cast<TSample>((i * 7919) % 60000 - 30000) + TSample(0.3);
    return x;
}

void SetBytes(benchmark::State& state, int n) {
    state.SetBytesProcessed(state.iterations() * int64_t{n} * static_cast<int64_t>(sizeof(TSample)));
}

void BM_Memcpy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TSampleArray src = TestSignal(n);
    TSampleArray dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n * sizeof(TSample));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, n);
}

void ToStored(benchmark::State& state, TPrecision precision) {
    const int n = static_cast<int>(state.range(0));
    const TSampleArray src = TestSignal(n);
    std::vector<uint8_t> stored(static_cast<size_t>(n) * PrecisionBytes(precision));
    for (auto _ : state) {
        SamplesToMemory(stored.data(), src.data(), n, precision, rnRound, boLittleEndian);
        benchmark::DoNotOptimize(stored.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, n);
}

void FromStored(benchmark::State& state, TPrecision precision) {
    const int n = static_cast<int>(state.range(0));
    const TSampleArray src = TestSignal(n);
    std::vector<uint8_t> stored(static_cast<size_t>(n) * PrecisionBytes(precision));
    SamplesToMemory(stored.data(), src.data(), n, precision, rnRound, boLittleEndian);
    TSampleArray dst(n);
    for (auto _ : state) {
        MemoryToSamples(stored.data(), dst.data(), n, precision, boLittleEndian);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, n);
}

void BM_SmallIntWrite(benchmark::State& state) { ToStored(state, prSmallInt); }
void BM_SmallIntRead(benchmark::State& state) { FromStored(state, prSmallInt); }
void BM_Int24Write(benchmark::State& state) { ToStored(state, prInt24); }
void BM_Int24Read(benchmark::State& state) { FromStored(state, prInt24); }
void BM_SingleWrite(benchmark::State& state) { ToStored(state, prSingle); }
void BM_SingleRead(benchmark::State& state) { FromStored(state, prSingle); }

// The stream form adds the stream's own copy.
void BM_SmallIntStreamWrite(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TSampleArray src = TestSignal(n);
    TMemoryStream stream;
    for (auto _ : state) {
        stream.SetPosition(0);
        WriteSamples(stream, src, 0, n, prSmallInt, rnRound, boLittleEndian);
        benchmark::ClobberMemory();
    }
    SetBytes(state, n);
}

}  // namespace

#define SIZES Arg(4096)->Arg(1 << 20)
BENCHMARK(BM_Memcpy)->SIZES;
BENCHMARK(BM_SmallIntWrite)->SIZES;
BENCHMARK(BM_SmallIntRead)->SIZES;
BENCHMARK(BM_SingleWrite)->SIZES;
BENCHMARK(BM_SingleRead)->SIZES;
BENCHMARK(BM_Int24Write)->SIZES;
BENCHMARK(BM_Int24Read)->SIZES;
BENCHMARK(BM_SmallIntStreamWrite)->SIZES;
