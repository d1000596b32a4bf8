// Copies and real/complex conversions beside memcpy of the same bytes.
//
// Copy, RealToCplx, CplxToReal, PowerSpectrum at 4196 and 1000000 elements
//     the object method (destination already sized, so only the element work is left)
//     timed in alternation with a memcpy of as many bytes as the operation reads
//     (Copy: n samples; RealToCplx, CplxToReal, PowerSpectrum: 2n samples). Counters:
//     op_ns and memcpy_ns per call, ratio = op / memcpy (goal out of cache: <= 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "numeric/vector/vec.h"

namespace {

using Clock = std::chrono::steady_clock;

inline void Keep(const void* P) { benchmark::DoNotOptimize(P); }

void Fill(TVec& v) {
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    for (int i = 0; i < n; ++i) v.Values()[i] = static_cast<TSample>(i % 97) * TSample(0.25) - 3;
}

// Times Op and the memcpy of Bytes in alternating batches, so both see the same machine.
void Alternate(benchmark::State& state, const std::function<void()>& Op, size_t Bytes) {
    std::vector<char> from(Bytes, 1), to(Bytes);
    const int n = static_cast<int>(state.range(0));
    const int batch = n < 100000 ? 32 : 1;
    double opNs = 0, copyNs = 0;
    int64_t calls = 0;
    // One untimed call of each first: the destinations' pages are touched before the timing.
    Op();
    std::memcpy(to.data(), from.data(), Bytes);
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) Op();
        auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            std::memcpy(to.data(), from.data(), Bytes);
            Keep(to.data());
        }
        auto t2 = Clock::now();
        opNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        copyNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        calls += batch;
    }
    state.counters["op_ns"] = opNs / calls;
    state.counters["memcpy_ns"] = copyNs / calls;
    state.counters["ratio"] = opNs / copyNs;
    state.SetBytesProcessed(calls * static_cast<int64_t>(Bytes));
}

void BM_Copy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec src, dst;
    src.Size(n);
    Fill(src);
    dst.Size(n);
    Alternate(state, [&] { dst.Copy(src); Keep(dst.Values()); }, n * sizeof(TSample));
}

void BM_RealToCplx(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec re, im, dst;
    re.Size(n);
    im.Size(n);
    Fill(re);
    Fill(im);
    dst.Size(n, true);
    Alternate(state, [&] { dst.RealToCplx(re, im); Keep(dst.Values()); }, 2 * n * sizeof(TSample));
}

void BM_CplxToReal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec src, re, im;
    src.Size(n, true);
    Fill(src);
    re.Size(n);
    im.Size(n);
    Alternate(state, [&] { src.CplxToReal(re, im); Keep(re.Values()); }, 2 * n * sizeof(TSample));
}

void BM_PowerSpectrum(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec src, dst;
    src.Size(n, true);
    Fill(src);
    dst.Size(n);
    Alternate(state, [&] { dst.PowerSpectrum(src); Keep(dst.Values()); }, 2 * n * sizeof(TSample));
}

}  // namespace

BENCHMARK(BM_Copy)->Arg(4196)->Arg(1000000);
BENCHMARK(BM_RealToCplx)->Arg(4196)->Arg(1000000);
BENCHMARK(BM_CplxToReal)->Arg(4196)->Arg(1000000);
BENCHMARK(BM_PowerSpectrum)->Arg(4196)->Arg(1000000);
