// Integer vector arithmetic with a scale factor beside plain loops, on 1e6 elements.
//
// AddScaled<width> / PlainAdd<width>
//     Self.Add(Src1, Src2) with ScaleFactor 1 (exact sum halved, rounded to nearest with
//     halves to even, saturated) beside a plain loop dst[i] = a[i] + b[i] (wrapping,
//     unscaled): what the rounding and saturation cost over the bare memory traffic.
// MulScaled<width> / PlainMul<width>
//     Self.Multiply(Src1, Src2) with ScaleFactor 8 beside dst[i] = a[i] * b[i].
// The widths are prInt32 (int32) and prInt16 (int16).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "numeric/intvec/vecint.h"

namespace {

constexpr int N = 1000000;

template <class T>
std::vector<int32_t> Values(int Seed) {
    std::vector<int32_t> v(N);
    const int64_t span = sizeof(T) == 4 ? 2000000000 : 60000;
    for (int i = 0; i < N; ++i) v[i] = static_cast<int32_t>((int64_t(i) * 7919 * Seed) % span - span / 2);
    return v;
}

template <class T>
void LoadInto(TVecInt& V, const std::vector<int32_t>& Src) {
    V.Size(N, sizeof(T) == 4 ? prInt32 : prInt16);
    for (int i = 0; i < N; ++i) V.SetDefaultArray(i, Src[i]);
}

template <class T>
void AddScaled(benchmark::State& state) {
    TVecInt a, b, dst;
    LoadInto<T>(a, Values<T>(3));
    LoadInto<T>(b, Values<T>(5));
    dst.SetScaleFactor(1);
    for (auto _ : state) {
        dst.Add(a, b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

template <class T>
void MulScaled(benchmark::State& state) {
    TVecInt a, b, dst;
    LoadInto<T>(a, Values<T>(3));
    LoadInto<T>(b, Values<T>(5));
    dst.SetScaleFactor(8);
    for (auto _ : state) {
        dst.Multiply(a, b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// Plain loops over the same element type; unsigned arithmetic so that overflow wraps.
template <class T, class Op>
void PlainLoop(benchmark::State& state, Op op) {
    using U = std::make_unsigned_t<T>;
    std::vector<T> a(N), b(N), dst(N);
    const std::vector<int32_t> va = Values<T>(3), vb = Values<T>(5);
    for (int i = 0; i < N; ++i) a[i] = static_cast<T>(va[i]), b[i] = static_cast<T>(vb[i]);
    for (auto _ : state) {
        const T* pa = a.data();
        const T* pb = b.data();
        T* pd = dst.data();
        for (int i = 0; i < N; ++i) pd[i] = static_cast<T>(op(U(pa[i]), U(pb[i])));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

template <class T>
void PlainAdd(benchmark::State& state) {
    PlainLoop<T>(state, [](auto x, auto y) { return x + y; });
}

template <class T>
void PlainMul(benchmark::State& state) {
    // At least unsigned int: 16-bit operands would be promoted to (signed) int and overflow.
    PlainLoop<T>(state, [](auto x, auto y) { return 1u * x * y; });
}

BENCHMARK(AddScaled<int32_t>);
BENCHMARK(PlainAdd<int32_t>);
BENCHMARK(MulScaled<int32_t>);
BENCHMARK(PlainMul<int32_t>);
BENCHMARK(AddScaled<int16_t>);
BENCHMARK(PlainAdd<int16_t>);
BENCHMARK(MulScaled<int16_t>);
BENCHMARK(PlainMul<int16_t>);

}  // namespace
