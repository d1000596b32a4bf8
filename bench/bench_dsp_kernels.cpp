// Streaming filter kernels against a plain direct-form loop, in Msamples/s.
// FIR with 64 and 1024 taps; a cascade of 10 biquad sections. Double precision.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/kernels/fir.h"
#include "numeric/kernels/iir.h"

namespace {

// Times an FIR filter and a cascade of biquad sections, each as a library kernel and as a plain
// loop over the same data. Noise gives repeatable input and FIR taps, Sections the biquad
// coefficients, and both sides of a pair pass the same seeds. Filter state is set up once, before
// the timed loop, and carries over from one block to the next, so the cost of set-up stays out of
// the rate that Rate reports.
constexpr int Block = 4096;

std::vector<double> Noise(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

// kIsRate divides the count by the elapsed time: 1000 iterations are 4.096 million samples, which
// over 2 s gives 2.048.
void Rate(benchmark::State& state) {
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Block * 1e-6, benchmark::Counter::kIsRate);
}

void FirKernel(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    const auto h = Noise(taps, 1);
    const auto x = Noise(Block, 2);
    std::vector<double> y(Block);
    kernels::FirState<double>* fir = nullptr;
    kernels::FirInitSingleRate(&fir, h.data(), taps);
    for (auto _ : state) {
        kernels::Fir(x.data(), y.data(), Block, fir);
        benchmark::DoNotOptimize(y.data());
    }
    kernels::FirFree(fir);
    Rate(state);
}

// Baseline: the textbook loop over a delay line kept in front of the block.
void FirPlainLoop(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    const auto h = Noise(taps, 1);
    const auto x = Noise(Block, 2);
    // The first taps - 1 slots hold the tail of the previous block, zeros at the start; 64 taps
    // need 63 + 4096 = 4159 slots.
    std::vector<double> line(taps - 1 + Block, 0.0), y(Block);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), line.begin() + (taps - 1));
        for (int n = 0; n < Block; ++n) {
            double acc = 0;
            // k runs back in time: for n = 0, tap 0 meets line[taps - 1], the block's first
            // sample, and the last tap meets line[0], the oldest one kept.
            for (int k = 0; k < taps; ++k) acc += h[k] * line[n + taps - 1 - k];
            y[n] = acc;
        }
        std::copy(line.end() - (taps - 1), line.end(), line.begin());
        benchmark::DoNotOptimize(y.data());
    }
    Rate(state);
}

std::vector<double> Sections(int count) {
    // Stable low-pass sections (poles at radius 0.9).
    std::vector<double> taps;
    for (int k = 0; k < count; ++k) {
        const double angle = 0.1 + 0.05 * k;
        // Each section is b0 b1 b2 a0 a1 a2; the pole radius is sqrt(0.81) = 0.9.
        taps.insert(taps.end(), {0.01, 0.02, 0.01, 1.0, -1.8 * std::cos(angle), 0.81});
    }
    return taps;
}

void BiquadKernel(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const auto taps = Sections(sections);
    const auto x = Noise(Block, 3);
    std::vector<double> y(Block);
    int size = 0;
    kernels::IirGetStateSizeBiquad<double>(sections, &size);
    // Sized by the query above, so that call must come first; the buffer outlives the timed loop.
    std::vector<uint8_t> buffer(size);
    kernels::IirState<double>* iir = nullptr;
    kernels::IirInitBiquad(&iir, taps.data(), sections, buffer.data());
    for (auto _ : state) {
        kernels::Iir(x.data(), y.data(), Block, iir);
        benchmark::DoNotOptimize(y.data());
    }
    Rate(state);
}

// Baseline: every sample through every section, direct form I.
void BiquadPlainLoop(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const auto taps = Sections(sections);
    const auto x = Noise(Block, 3);
    std::vector<double> y(Block), hist(4 * sections, 0.0);
    for (auto _ : state) {
        for (int n = 0; n < Block; ++n) {
            double v = x[n];
            for (int k = 0; k < sections; ++k) {
                const double* c = &taps[6 * k];
                double* s = &hist[4 * k];  // x1 x2 y1 y2
                const double out = (c[0] * v + c[1] * s[0] + c[2] * s[1] - c[4] * s[2] - c[5] * s[3]) / c[3];
                // The older value moves before the newer one overwrites it; the other order would
                // lose x1 and y1.
                s[1] = s[0];
                s[0] = v;
                s[3] = s[2];
                s[2] = out;
                v = out;
            }
            y[n] = v;
        }
        benchmark::DoNotOptimize(y.data());
    }
    Rate(state);
}

}  // namespace

BENCHMARK(FirKernel)->Arg(64)->Arg(1024);
BENCHMARK(FirPlainLoop)->Arg(64)->Arg(1024);
BENCHMARK(BiquadKernel)->Arg(10);
BENCHMARK(BiquadPlainLoop)->Arg(10);
