// The pull pipeline and the spectrum measures beside plain code doing the same work,
// each pair timed alternately in one run:
// - a source and six pass-through stages (each copies its input's block) pulled 10^5
//   times, beside a plain loop making the same six vector copies. At 4096 samples the
//   goal is bookkeeping (ours over plain, minus one) under 10 %; at 64 samples the goal
//   is under 1 us per stage per pull (reported as ours_ns_per_stage and as the
//   bookkeeping alone, overhead_ns_per_stage); stage_calls_pct_median is the part of it
//   that the six computations called directly in turn, without the pull, already take.
//   The same figures from the medians of short alternating batches carry the suffix
//   _median: on a loaded machine a preemption lands in either side's mean at random and
//   can swamp a few percent, while a batch far shorter than a time slice is rarely
//   preempted;
// - THDN and NF of a 65536-line spectrum with 10 marks beside one std::inner_product
//   pass over the amplitudes; goal within 3x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"

namespace {

using bench::Alternate;
using bench::FillNoise;

constexpr int Stages = 6;
constexpr int Pulls = 100000;

// A stage whose computation copies its input's block.
class TPassThrough : public TSignal {
public:
    explicit TPassThrough(TComponent* AOwner) : TSignal(AOwner) {}
    // The stage's computation alone, without the pull around it.
    TPipeState Compute() { return ComputeStage(); }

protected:
    TPipeState ComputeStage() override {
        Data().Copy(Input()->Data());
        return pipeOK;
    }
};

// The median time per call of each side over Batches alternating batches of PerBatch calls.
template <class Ours, class Base>
std::pair<double, double> AlternateBatchMedians(int Batches, int PerBatch, Ours ours, Base base) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> o(static_cast<size_t>(Batches)), b(static_cast<size_t>(Batches));
    for (size_t k = 0; k < o.size(); ++k) {
        const auto t0 = Clock::now();
        for (int i = 0; i < PerBatch; ++i) ours();
        const auto t1 = Clock::now();
        for (int i = 0; i < PerBatch; ++i) base();
        const auto t2 = Clock::now();
        o[k] = std::chrono::duration<double, std::nano>(t1 - t0).count() / PerBatch;
        b[k] = std::chrono::duration<double, std::nano>(t2 - t1).count() / PerBatch;
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(o), median(b)};
}

void PassThroughChain(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    std::unique_ptr<TSignal> source(new TSignal(nullptr));
    FillNoise(source->Data(), block, 1);
    source->SetSamplingFrequency(48000);
    std::vector<std::unique_ptr<TPassThrough>> stages;
    TSignal* previous = source.get();
    for (int i = 0; i < Stages; ++i) {
        stages.emplace_back(new TPassThrough(nullptr));
        stages.back()->SetInput(previous);
        previous = stages.back().get();
    }
    TSignal& last = *stages.back();

    // The same copies without the pipeline.
    TVec plain[Stages + 1];
    plain[0].Copy(source->Data());
    const auto ours = [&] {
        last.Pull();
        benchmark::DoNotOptimize(last.Data().Values());
    };
    const auto base = [&] {
        for (int i = 1; i <= Stages; ++i) plain[i].Copy(plain[i - 1]);
        benchmark::DoNotOptimize(plain[Stages].Values());
    };
    Alternate(state, "plain_loop_ns", ours, base);
    if (last.Data().Length() != block || source->UpdateCount() < static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the chain did not compute every pull");
    const double oursNs = state.counters["ours_ns"];
    const double baseNs = state.counters["plain_loop_ns"];
    state.counters["bookkeeping_pct"] = 100 * (oursNs - baseNs) / baseNs;
    state.counters["ours_ns_per_stage"] = oursNs / Stages;
    state.counters["overhead_ns_per_stage"] = (oursNs - baseNs) / Stages;
    const auto [oursMedian, baseMedian] = AlternateBatchMedians(1001, 16, ours, base);
    state.counters["bookkeeping_pct_median"] = 100 * (oursMedian - baseMedian) / baseMedian;
    state.counters["overhead_ns_per_stage_median"] = (oursMedian - baseMedian) / Stages;
    // The part of the bookkeeping that is no more than calling the six computations in turn
    // (each a virtual call that finds its input): what any pull costs at least.
    const auto calls = [&] {
        for (const auto& stage : stages) stage->Compute();
        benchmark::DoNotOptimize(last.Data().Values());
    };
    const auto [callsMedian, plainMedian] = AlternateBatchMedians(1001, 16, calls, base);
    state.counters["stage_calls_pct_median"] = 100 * (callsMedian - plainMedian) / plainMedian;
}
BENCHMARK(PassThroughChain)->Arg(4096)->Arg(64)->Iterations(Pulls)->Unit(benchmark::kMicrosecond);

// 65536 lines of noise at 48 kHz with 10 marks spread over the band, falling by 10 dB.
std::unique_ptr<TSpectrum> MarkedSpectrum() {
    constexpr int lines = 65536;
    std::unique_ptr<TSpectrum> s(new TSpectrum(nullptr));
    s->SetSamplingFrequency(48000);
    s->SetLength(lines);
    FillNoise(s->Amplt(), lines, 2);
    for (int i = 0; i < lines; ++i) s->Amplt().Values()[i] = std::fabs(s->Amplt().Values()[i]) * TSample(1e-4);
    double amplt = 1;
    for (int m = 0; m < 10; ++m) {
        s->Marks().Add(TMarkRecordDouble{s->BandWidth() * (m + 1) / 11, amplt, 0, 0});
        amplt *= 0.31622776601683794;
    }
    return s;
}

template <class Measure>
void MeasureBesideInnerProduct(benchmark::State& state, Measure measure) {
    const std::unique_ptr<TSpectrum> s = MarkedSpectrum();
    const TSample* a = s->Amplt().Values();
    const int n = s->Amplt().Length();
    Alternate(
        state, "inner_product_ns", [&] { benchmark::DoNotOptimize(measure(*s)); },
        [&] { benchmark::DoNotOptimize(std::inner_product(a, a + n, a, TSample(0))); });
}

void THDNBesideInnerProduct(benchmark::State& state) {
    MeasureBesideInnerProduct(state, [](TSpectrum& s) { return s.THDN(1); });
}
BENCHMARK(THDNBesideInnerProduct)->Unit(benchmark::kMicrosecond);

void NFBesideInnerProduct(benchmark::State& state) {
    MeasureBesideInnerProduct(state, [](TSpectrum& s) { return s.NF(1); });
}
BENCHMARK(NFBesideInnerProduct)->Unit(benchmark::kMicrosecond);

}  // namespace
