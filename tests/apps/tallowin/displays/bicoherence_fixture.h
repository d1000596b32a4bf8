// A bispectrum analyser fed with quadratic phase coupling: 48 frames of 256 samples at
// 6 kHz (23.4375 Hz lines), each the sum of tones at lines f1 = 20 and f2 = 12, their sum
// line with the summed random phases, a tone at line 41 of its own random phase and a
// little noise. tools/bicoherence_fixture.py computes the same frames' bicoherence.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/pipeline/signal.h"

namespace bicoherence_fixture {

constexpr int kN = 256;
constexpr double kFs = 6000;
constexpr int kF1 = 20, kF2 = 12, kF4 = 41;
// The oracle's bicoherence at (f1, f2) and at the uncoupled (41, f2).
constexpr double kCoupled = 0.999989, kUncoupled = 0.046384;
// The oracle prints six decimals.
constexpr double kOracleTolerance = 1e-5;

// Uniform in [0, 1) from a 64-bit linear congruential generator.
struct TUniform {
    uint64_t State = 0x2545F4914F6CDD1Dull;
    double Next() {
        State = State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(State >> 11) / 9007199254740992.0;
    }
};

// The analyser is item 0 of a one-item list.
struct TCoupling {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TBiSpectrumAnalyzerList> List;
    TBiSpectrumAnalyzer* A = nullptr;

    explicit TCoupling(double BandStart) {
        AnalysersStartup();
        List = std::make_unique<TBiSpectrumAnalyzerList>(nullptr);
        List->SetCount(1);
        A = List->Items(0);
        A->SetInput(In.get());
        TUniform u;
        const double w = 2 * std::numbers::pi / kN;
        TVec x;
        x.Size(kN, false);
        for (int f = 0; f < 48; ++f) {
            const double p1 = 2 * std::numbers::pi * u.Next(), p2 = 2 * std::numbers::pi * u.Next();
            const double p4 = 2 * std::numbers::pi * u.Next();
            for (int k = 0; k < kN; ++k)
                x.Values()[k] = static_cast<TSample>(std::cos(w * kF1 * k + p1) + std::cos(w * kF2 * k + p2) +
                                                     std::cos(w * (kF1 + kF2) * k + p1 + p2) +
                                                     std::cos(w * kF4 * k + p4) + 0.05 * (u.Next() - 0.5));
            In->SetData(&x);
            In->SetSamplingFrequency(kFs);
            In->SetBandWidthL(BandStart);
            A->Update();
        }
    }
    ~TCoupling() { List.reset(); }
    // The frequency of line k of the band.
    double Hz(int Line) const { return A->BandWidthL() + Line * A->HzRes(); }
};

}  // namespace bicoherence_fixture
