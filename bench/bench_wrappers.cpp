// The value wrappers against what they stand for: r = a*b + c with Vector beside the
// same two library calls into a pooled temporary and beside a plain loop, and the copy
// and drop of a wrapper beside that of a std::shared_ptr. Heap allocations per
// iteration are counted by the global operator new of this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "expression/wrappers/rix_expr.h"

namespace {
std::atomic<long> Allocations{0};
}

void* operator new(std::size_t Size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(Size ? Size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t Size, std::align_val_t Align) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(Align);
    if (void* p = std::aligned_alloc(a, (Size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above allocates with malloc, so free is its match; GCC
// cannot see that once the two are inlined into one caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
#pragma GCC diagnostic pop

namespace {

void Fill(TVec& v, int n, TSample Value) {
    v.Size(n);
    v.SetVal(Value);
}

// Allocations per iteration after one warm-up iteration.
template <class F>
void Measure(benchmark::State& State, F Step) {
    Step();
    const long before = Allocations.load();
    for (auto _ : State) Step();
    State.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before) / static_cast<double>(State.iterations()));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_Wrapper_MulAdd(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    Vector a, b, c, r;
    a.Create(n);
    b.Create(n);
    c.Create(n);
    a.SetVal(1.5);
    b.SetVal(2.0);
    c.SetVal(-1.0);
    Measure(State, [&] {
        r = a * b + c;
        benchmark::DoNotOptimize(r[0]);
    });
}

void BM_BareCalls_MulAdd(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    TVec a, b, c, r;
    Fill(a, n, 1.5);
    Fill(b, n, 2.0);
    Fill(c, n, -1.0);
    Measure(State, [&] {
        TVec* t = nullptr;
        CreateIt(t);
        TFreeItGuard guard(t);
        t->Mul(a, b);
        r.Add(*t, c);
        benchmark::DoNotOptimize(r.Values()[0]);
    });
}

void BM_PlainLoop_MulAdd(benchmark::State& State) {
    const size_t n = static_cast<size_t>(State.range(0));
    std::vector<TSample> a(n, 1.5), b(n, 2.0), c(n, -1.0), r(n);
    Measure(State, [&] {
        for (size_t i = 0; i < n; ++i) r[i] = a[i] * b[i] + c[i];
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    });
}

void BM_Wrapper_CopyDrop(benchmark::State& State) {
    Vector v;
    v.Length();
    for (auto _ : State) {
        Vector copy = v;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_SharedPtr_CopyDrop(benchmark::State& State) {
    auto p = std::make_shared<TVec>();
    for (auto _ : State) {
        std::shared_ptr<TVec> copy = p;
        benchmark::DoNotOptimize(copy);
    }
}

}  // namespace

BENCHMARK(BM_Wrapper_MulAdd)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_BareCalls_MulAdd)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_PlainLoop_MulAdd)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Wrapper_CopyDrop);
BENCHMARK(BM_SharedPtr_CopyDrop);
