// Signal stages that the analysis tests fill, the reference table of the analysis
// components and the tolerances of both builds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/pipeline/signal.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

constexpr const char* AnalysersTable = "dsp/analysers/analysers.txt";

// Relative to the largest value compared.
inline double AnalysersTolerance() { return TPrecisionTraits::Single ? 2e-4 : 1e-10; }

inline void FillSignal(TSignal& S, const std::vector<double>& X, double Fs) {
    TVec v;
    v.Size(static_cast<int>(X.size()), false);
    for (size_t i = 0; i < X.size(); ++i) v.Values()[i] = static_cast<TSample>(X[i]);
    S.SetData(&v);
    S.SetSamplingFrequency(Fs);
}

inline std::vector<double> Slice(const std::vector<double>& X, int Start, int Len) {
    return std::vector<double>(X.begin() + Start, X.begin() + Start + Len);
}

// Uniform noise in [-0.5, 0.5) from a 64-bit linear congruential generator.
struct TTestNoise {
    uint64_t State;
    explicit TTestNoise(uint64_t Seed) : State(Seed) {}
    double Next() {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(State >> 11) / 9007199254740992.0 - 0.5;
    }
};

// Compares Actual[First + i] with Expected[i], relative to the largest expected value.
inline void ExpectNear(const TVec& Actual, int First, const std::vector<double>& Expected, double Tol,
                       const std::string& Trace) {
    double scale = 0;
    for (double e : Expected) scale = std::max(scale, std::abs(e));
    ASSERT_GE(Actual.Length(), First + static_cast<int>(Expected.size())) << Trace;
    for (size_t i = 0; i < Expected.size(); ++i)
        ASSERT_NEAR(Actual.Values()[First + i], Expected[i], Tol * std::max(scale, 1.0)) << Trace << " line " << First + i;
}
