// A spectrum analyzer reading a signal stage that the test fills, the oracle table of
// the analyzer and the tolerances of both builds.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

constexpr const char* SpectrumTable = "dsp/spectrum/dsp_spectrum.txt";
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

// Integer-exact pseudo-noise in -0.5 .. 0.5, the same as tools/dsp/spectrum/spectrum_sweep.py's.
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

// The settings of a row of the analyzer sweeps (tools/dsp/spectrum/spectrum_sweep.py's SETTINGS), in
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

// The settings of a sweep row: its first sfFieldCount values.
inline std::vector<double> SweepSettings(const std::vector<double>& V) {
    return std::vector<double>(V.begin(), V.begin() + sfFieldCount);
}

// The size of a sweep frame: its offset, noise and tone amplitudes added up.
inline double SweepLevel(const std::vector<double>& S) {
    double level = std::fabs(S[sfDCRe]) + std::fabs(S[sfDCIm]) + std::fabs(S[sfNoise]);
    for (int j = 0; j < 3; ++j) level += std::fabs(S[sfTones + 3 * j]);
    return level;
}

// True in the single build for a level it cannot hold with normal squares (1e-15 .. 1e15).
inline bool SingleCannotHoldLevel(double Level) { return TPrecisionTraits::Single && (Level < 1e-15 || Level > 1e15); }

// True in the single build for an exponent window ending below the least value the
// analyzer takes there (raised to it).
inline bool SingleRaisesExpWindow(const std::vector<double>& S) {
    return TPrecisionTraits::Single && Setting(S, sfWindow) == wtExponent &&
           S[sfExpWindow] < TSpectrumAnalyzer::ExpWindowFloor;
}

// An analyzer configured by the settings S of a sweep row, reading the row's frame.
struct TSweepAnalyzer {
    const std::vector<double>& S;
    TSignal In{nullptr};
    TSpectrumAnalyzer A{nullptr};
    TVec Frame;

    explicit TSweepAnalyzer(const std::vector<double>& Settings) : S(Settings) {
        A.SetInput(&In);
        Configure(A, S);
    }
    // Feeds the frame at its sampling frequency and updates the analyzer.
    void Run() {
        SweepFrame(S, Frame);
        In.SetData(&Frame);
        In.SetSamplingFrequency(S[sfFs]);
        A.Update();
    }
};

// Compares Got at the picked lines of a sweep row: Picks groups of Stride values from First,
// each the line, its value, ... and last the tolerances of the double and single builds
// (widened by Floor). What differs goes to Bad.
inline void CheckPickedLines(const TVec& Got, const std::vector<double>& V, size_t First, int Picks, int Stride,
                             std::ostringstream& Bad, double Floor = 0) {
    for (int p = 0; p < Picks; ++p) {
        const double* g = &V[First + static_cast<size_t>(Stride * p)];
        const int i = static_cast<int>(g[0]);
        const double got = Got.Values()[i], tol = g[Stride - (TPrecisionTraits::Single ? 1 : 2)];
        if (!(std::fabs(got - g[1]) <= tol + Floor)) Bad << " line " << i << " " << got << " != " << g[1];
    }
}
