// A spectrum analyzer reading a signal stage that the test fills, the oracle table of
// the analyzer and the tolerances of both builds.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

constexpr const char* SpectrumTable = "dsp_spectrum.txt";
constexpr double TwoPiD = 2 * std::numbers::pi;

// Relative to the largest value compared.
inline double SpectrumTolerance() { return TPrecisionTraits::Single ? 3e-5 : 1e-12; }

struct TAnalyzerRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TSpectrumAnalyzer> A;

    TAnalyzerRig() {
        SpectrumStartup();
        A = std::make_unique<TSpectrumAnalyzer>(nullptr);
        A->SetName("Analyzer");
        A->SetInput(In.get());
    }
    ~TAnalyzerRig() { A.reset(); }

    // The input's frame and sampling frequency.
    void Feed(const std::vector<double>& X, double Fs) {
        TVec v;
        v.Size(static_cast<int>(X.size()), false);
        for (size_t i = 0; i < X.size(); ++i) v.Values()[i] = static_cast<TSample>(X[i]);
        In->SetData(&v);
        In->SetSamplingFrequency(Fs);
    }
    void Run(const std::vector<double>& X, double Fs) {
        Feed(X, Fs);
        A->Update();
    }
};

// A sum of sines Σ A·sin(2π·f·n/Fs + φ).
struct TTone {
    double Amplitude, Freq, Phase;
};
inline std::vector<double> Tones(int N, double Fs, std::initializer_list<TTone> List) {
    std::vector<double> x(static_cast<size_t>(N), 0.0);
    for (const TTone& t : List)
        for (int n = 0; n < N; ++n) x[n] += t.Amplitude * std::sin(TwoPiD * t.Freq * n / Fs + t.Phase);
    return x;
}

inline std::vector<double> Slice(const std::vector<double>& X, int From, int Len) {
    return std::vector<double>(X.begin() + From, X.begin() + From + Len);
}

// Compares Got[First + i] with Expected[i] (scaled by Factor) relative to the largest expected value.
inline void ExpectLines(const TVec& Got, int First, const std::vector<double>& Expected, double Factor,
                        const std::string& Trace, double Tolerance = SpectrumTolerance()) {
    double top = 0;
    for (double e : Expected) top = std::max(top, std::fabs(e * Factor));
    ASSERT_GE(Got.Length(), First + static_cast<int>(Expected.size())) << Trace;
    for (size_t i = 0; i < Expected.size(); ++i)
        ASSERT_NEAR(Got.Values()[First + i], Expected[i] * Factor, Tolerance * top) << Trace << " line " << First + i;
}

inline OracleRow SpectrumRow(const std::string& Kind, size_t Index = 0) {
    auto rows = OracleRowsOfKind(SpectrumTable, Kind);
    return rows.at(Index);
}

inline int CeilPowerOfTwoForTest(int N) {
    int p = 2;
    while (p < N) p *= 2;
    return p;
}

// Integer-exact pseudo-noise in -0.5 .. 0.5, the same as tools/dsp/spectrum_sweep.py's.
inline double SweepNoise(int64_t K, int64_t Seed) {
    return static_cast<double>((K * K * 7919 + K * 104729 + Seed * 31) % 65537) / 65537.0 - 0.5;
}

// A frame of the sweep scripts: an offset (DCRe, DCIm), pseudo-noise of size Noise and
// three tones (amplitude, frequency in cycles per sample, phase), cosines in a real frame
// and complex exponentials in a complex one.
inline void SweepTonesFrame(int N, bool Complex, double DCRe, double DCIm, double Noise, const double* Tones, TVec& v) {
    v.Size(N, Complex);
    for (int k = 0; k < N; ++k) {
        double re = DCRe + Noise * SweepNoise(k, 1);
        double im = DCIm + Noise * SweepNoise(k, 2);
        for (int j = 0; j < 3; ++j) {
            const double arg = TwoPiD * Tones[3 * j + 1] * k + Tones[3 * j + 2];
            re += Tones[3 * j] * std::cos(arg);
            im += Tones[3 * j] * std::sin(arg);
        }
        if (Complex)
            v.CValues()[k] = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
        else
            v.Values()[k] = static_cast<TSample>(re);
    }
}

// The settings of a row of the analyzer sweeps (tools/dsp/spectrum_sweep.py's SETTINGS), in
// the order the scripts write them.
enum TSweepField {
    sfN, sfComplex, sfFs, sfWindow, sfSidelobe, sfExpWindow, sfZeroPadding, sfDCDump, sfType, sfLog, sfLogType,
    sfLogSpan, sfScale, sfRotation, sfIntegration, sfDegrees, sfZeroTwoPi, sfConjFlip, sfDCRe, sfDCIm, sfNoise,
    sfTones, sfFieldCount = sfTones + 9
};

inline void SweepFrame(const std::vector<double>& S, TVec& v) {
    SweepTonesFrame(static_cast<int>(S[sfN]), S[sfComplex] != 0, S[sfDCRe], S[sfDCIm], S[sfNoise], &S[sfTones], v);
}

inline int Setting(const std::vector<double>& S, TSweepField Field) { return static_cast<int>(S[Field]); }

inline void Configure(TSpectrumAnalyzer& A, const std::vector<double>& S) {
    A.SetWindow(static_cast<TSignalWindowType>(S[sfWindow]));
    A.SetSidelobeAtt(S[sfSidelobe]);
    A.SetExpWindow(S[sfExpWindow]);
    A.SetZeroPadding(static_cast<int>(S[sfZeroPadding]));
    A.SetDCDump(S[sfDCDump] != 0);
    A.SetSpectrumType(static_cast<TSpectrumType>(S[sfType]));
    A.SetLogarithmic(S[sfLog] != 0);
    A.SetLogType(static_cast<TLogType>(S[sfLogType]));
    A.SetLogSpan(static_cast<TLogSpan>(S[sfLogSpan]));
    A.SetScaleFactor(S[sfScale]);
    A.SetRotation(static_cast<int>(S[sfRotation]));
    A.SetIntegration(static_cast<TIntegration>(S[sfIntegration]));
    A.SetPhaseUnits(S[sfDegrees] != 0 ? puDeg : puRad);
    A.SetPhaseRange(S[sfZeroTwoPi] != 0 ? prZeroTwoPi : prPiPi);
    A.SetConjFlip(S[sfConjFlip] != 0);
}
