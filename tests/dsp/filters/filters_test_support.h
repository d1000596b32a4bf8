// A signal filter reading a signal stage that the test fills, the band and signal
// helpers of the filter tests and the tolerances of both builds.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/filters/filters_startup.h"
#include "dsp/filters/signal_filter.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

constexpr const char* FilterTable = "dsp/filters/dsp_signal_filter.txt";

// Relative to the largest value compared.
inline double FilterTolerance() { return TPrecisionTraits::Single ? 2e-4 : 1e-9; }

// The bands of a table row: 5 values each (start, end, gain, AttRipple, Checked).
inline void SetFilterBands(TSignalFilter& F, const std::vector<double>& V, size_t At) {
    TBandFilterList& list = F.Filters().Template();
    list.ClearPointers();
    const size_t n = static_cast<size_t>(V[At]) / 5;
    for (size_t i = 0; i < n; ++i) {
        TBandFilterRecord b;
        b.BandStart = V[At + 1 + 5 * i];
        b.BandEnd = V[At + 2 + 5 * i];
        b.Gain = V[At + 3 + 5 * i];
        b.AttRipple = V[At + 4 + 5 * i];
        b.Checked = V[At + 5 + 5 * i] != 0;
        list.Add(b);
    }
}

inline TBandFilterRecord FilterBand(double Start, double End, double Gain, double AttRipple) {
    TBandFilterRecord b;
    b.BandStart = Start;
    b.BandEnd = End;
    b.Gain = Gain;
    b.AttRipple = AttRipple;
    return b;
}

// The test signals of the reference script: x, and x + j·x2 when Complex.
inline void FilterTestSignal(TVec& v, int Length, bool Complex) {
    v.Size(Length, Complex);
    for (int i = 0; i < Length; ++i) {
        const double x = std::sin(0.05 * i) + 0.5 * std::cos(0.31 * i + 0.2);
        const double x2 = std::cos(0.11 * i) - 0.25 * std::sin(0.7 * i);
        if (Complex)
            v.CValues()[i] = TCplx(static_cast<TSample>(x), static_cast<TSample>(x2));
        else
            v.Values()[i] = static_cast<TSample>(x);
    }
}

// A vector of a table row starting at At (its count first); complex as re im pairs.
inline std::vector<double> FilterRowVector(const std::vector<double>& V, size_t At, bool Complex = false) {
    const size_t n = static_cast<size_t>(V[At]) * (Complex ? 2 : 1);
    return std::vector<double>(V.begin() + static_cast<long>(At) + 1, V.begin() + static_cast<long>(At + 1 + n));
}

// Got (the first Expected.size() real values, or re im pairs) against Expected,
// relative to Expected's largest magnitude.
inline void ExpectFilterClose(const TVec& Got, const std::vector<double>& Expected, const std::string& Trace) {
    double top = 0;
    for (double e : Expected) top = std::max(top, std::fabs(e));
    const size_t n = Got.IsComplex() ? Expected.size() / 2 : Expected.size();
    ASSERT_GE(static_cast<size_t>(Got.Length()), n) << Trace;
    for (size_t i = 0; i < n; ++i) {
        const int k = static_cast<int>(i);
        if (Got.IsComplex()) {
            ASSERT_NEAR(Got.CValues()[k].Re, Expected[2 * i], FilterTolerance() * top) << Trace << " at " << i;
            ASSERT_NEAR(Got.CValues()[k].Im, Expected[2 * i + 1], FilterTolerance() * top) << Trace << " at " << i;
        } else {
            ASSERT_NEAR(Got.Values()[k], Expected[i], FilterTolerance() * top) << Trace << " at " << i;
        }
    }
}

struct TFilterRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TSignalFilter> F;

    TFilterRig() {
        FiltersStartup();
        F = std::make_unique<TSignalFilter>(nullptr);
        F->SetName("Filter");
        F->SetInput(In.get());
    }
    ~TFilterRig() { F.reset(); }

    // A template named "Bands" selected as the working one.
    void AddTemplate() { F->Filters().AddTemplate("Bands"); }
};
