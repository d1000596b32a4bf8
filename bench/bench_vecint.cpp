// Integer vectors beside their baselines, on 4096 elements.
//
// PooledTemporary / UnpooledTemporary
//     CreateIt, Size(4096, prInt16), FreeIt of a pooled integer vector, beside a vector
//     created, sized and deleted (what a temporary costs without the pools).
// ConvertInt32ToInt16 / PlainSaturateLoop
//     Convert of a prInt32 vector into prInt16 beside a plain clamping loop.
// DoublesIntoInt16 / PlainDoubleLoop
//     CopyFromArray of doubles (rnRound) into a prInt16 vector beside a plain loop over
//     FloatToIntSaturate of the single-precision value.
// CopyInt32 / Memcpy
//     Copy between prInt32 vectors beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/intvec/vecint.h"

namespace {

constexpr int N = 4096;

std::vector<int32_t> Ints() {
    std::vector<int32_t> v(N);
    for (int i = 0; i < N; ++i) v[i] = (i * 7919) % 100000 - 50000;
    return v;
}

std::vector<double> Doubles() {
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i) v[i] = (i % 997) * 70.25 - 35000.5;
    return v;
}

void PooledTemporary(benchmark::State& state) {
    for (auto _ : state) {
        TVecInt* v = nullptr;
        CreateIt(v);
        v->Size(N, prInt16);
        benchmark::DoNotOptimize(v->PValues(0));
        FreeIt(v);
    }
}
BENCHMARK(PooledTemporary);

void UnpooledTemporary(benchmark::State& state) {
    for (auto _ : state) {
        auto* v = new TVecInt;
        v->Size(N, prInt16);
        benchmark::DoNotOptimize(v->PValues(0));
        delete v;
    }
}
BENCHMARK(UnpooledTemporary);

void ConvertInt32ToInt16(benchmark::State& state) {
    TVecInt src, dst;
    src.SetIt(Ints());
    for (auto _ : state) {
        dst.Convert(src, prInt16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ConvertInt32ToInt16);

void PlainSaturateLoop(benchmark::State& state) {
    const std::vector<int32_t> src = Ints();
    std::vector<int16_t> dst(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) dst[i] = static_cast<int16_t>(std::clamp(src[i], -32768, 32767));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainSaturateLoop);

void DoublesIntoInt16(benchmark::State& state) {
    const std::vector<double> src = Doubles();
    TVecInt dst;
    dst.Size(N, prInt16);
    for (auto _ : state) {
        dst.CopyFromArray(src, rnRound);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DoublesIntoInt16);

void PlainDoubleLoop(benchmark::State& state) {
    const std::vector<double> src = Doubles();
    std::vector<int16_t> dst(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) dst[i] = FloatToIntSaturate<int16_t>(static_cast<float>(src[i]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainDoubleLoop);

void CopyInt32(benchmark::State& state) {
    TVecInt src, dst;
    src.SetIt(Ints());
    for (auto _ : state) {
        dst.Copy(src);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyInt32);

void Memcpy(benchmark::State& state) {
    const std::vector<int32_t> src = Ints();
    std::vector<int32_t> dst(N);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), N * sizeof(int32_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Memcpy);

}  // namespace
