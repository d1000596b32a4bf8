// Rate-change components reading a signal stage that the tests fill, the block feeding
// of the stream tests, the reference table and the tolerances of both builds.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/multirate/multirate_startup.h"
#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

constexpr const char* MultiRateTable = "dsp/multirate/multirate.txt";

// Relative to the largest value compared, for results computed the same way as the
// reference (the same taps, the same cascade).
inline double CascadeTolerance() { return TPrecisionTraits::Single ? 2e-5 : 1e-12; }

// The test signal of the reference script.
inline double MultiRateSignal(int i) { return std::sin(0.05 * i) + 0.5 * std::cos(0.31 * i + 0.2); }

inline void FillSignal(TVec& v, int Length) {
    v.Size(Length, false);
    for (int i = 0; i < Length; ++i) v.Values()[i] = static_cast<TSample>(MultiRateSignal(i));
}

// A vector of a table row starting at At (its count first).
inline std::vector<double> RowVector(const std::vector<double>& V, size_t At) {
    const size_t n = static_cast<size_t>(V[At]);
    return std::vector<double>(V.begin() + static_cast<long>(At) + 1, V.begin() + static_cast<long>(At + 1 + n));
}

// The first row of Kind whose second word is Name.
inline OracleRow MultiRateRow(const std::string& Kind, const std::string& Name) {
    for (const OracleRow& row : OracleRowsOfKind(MultiRateTable, Kind))
        if (row.words.size() > 1 && row.words[1] == Name) return row;
    ADD_FAILURE() << "no row " << Kind << " " << Name;
    return {};
}

inline void ToVec(const std::vector<double>& Src, TVec& Dst) {
    Dst.Size(static_cast<int>(Src.size()), false);
    for (size_t i = 0; i < Src.size(); ++i) Dst.Values()[i] = static_cast<TSample>(Src[i]);
}

// Got against Expected, relative to Expected's largest magnitude.
inline void ExpectCloseTo(const TVec& Got, const std::vector<double>& Expected, double Tolerance,
                          const std::string& Trace) {
    ASSERT_EQ(static_cast<size_t>(Got.Length()), Expected.size()) << Trace;
    double top = 0;
    for (double e : Expected) top = std::max(top, std::fabs(e));
    for (size_t i = 0; i < Expected.size(); ++i)
        ASSERT_NEAR(Got.Values()[i], Expected[i], Tolerance * top) << Trace << " at " << i;
}

// The message of the exception Body raises ("" when none).
template <class F>
std::string RaisedMessage(F Body) {
    try {
        Body();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

// Component C (any rate-change stage) reading a signal the test fills.
template <class C>
struct TRateRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<C> R;

    TRateRig() {
        MultiRateStartup();
        In->SetSamplingFrequency(1);
        R = std::make_unique<C>(nullptr);
        R->SetName("Rate");
        R->SetInput(In.get());
    }
    ~TRateRig() { R.reset(); }

    // One block through the component; its output.
    const TVec& Run(const TVec& Block) {
        In->SetData(&Block);
        R->Update();
        return R->Data();
    }

    // Src fed in blocks of the given lengths (repeated); the outputs joined.
    std::vector<TSample> RunInBlocks(const TVec& Src, const std::vector<int>& Blocks) {
        std::vector<TSample> got;
        TVec in;
        int at = 0;
        for (size_t k = 0; at < Src.Length(); ++k) {
            const int len = std::min(Blocks[k % Blocks.size()], Src.Length() - at);
            in.Size(len, Src.IsComplex());
            in.Copy(Src, at, 0, len);
            const TVec& out = Run(in);
            const int n = out.IsComplex() ? 2 * out.Length() : out.Length();
            got.insert(got.end(), out.Values(), out.Values() + n);
            at += len;
        }
        return got;
    }
};

// Amplitude of the tone of frequency F (cycles per sample) in V[From ..], by a least-
// squares fit of a cosine and a sine.
inline double ToneAmplitude(const TVec& V, int From, double F) {
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (int i = From; i < V.Length(); ++i) {
        const double c = std::cos(2 * M_PI * F * i), s = std::sin(2 * M_PI * F * i), x = V.Values()[i];
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x * c;
        xs += x * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    return std::hypot(a, b);
}

// The peak magnitude of V[From ..].
inline double PeakFrom(const TVec& V, int From) {
    double m = 0;
    for (int i = From; i < V.Length(); ++i) m = std::max(m, std::fabs(static_cast<double>(V.Values()[i])));
    return m;
}

// A sine of frequency F (cycles per sample), Length samples.
inline void FillSine(TVec& v, int Length, double F, double Amplitude = 1) {
    v.Size(Length, false);
    for (int i = 0; i < Length; ++i) v.Values()[i] = static_cast<TSample>(Amplitude * std::sin(2 * M_PI * F * i));
}
