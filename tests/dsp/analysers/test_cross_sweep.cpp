// The cross spectrum analyzer over the whole range of its settings: random frames and
// settings (windows, lengths, zero padding, every averaging type in recursive and block
// mode, every transform and spectrum type) against a numpy transcription
// of its rules (tools/dsp/analysers/cross_spectrum_sweep.py writes
// tests/data/dsp/analysers/cross_spectrum_sweep.txt), each line with the tolerance that a
// perturbation run gave it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

#include "analysers_test_support.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/spectrum/spectrum_stats.h"

namespace {
namespace test_cross_sweep {

// Rebuilds signals from the rows of an oracle table, runs them through the cross spectrum analyzer
// and compares selected spectrum lines. A row starts with the settings, indexed by TCrossField,
// from which TCrossSweep computes input and output, so the table needs no samples. The row check
// then configures a fresh analyzer, feeds it frame by frame and returns an empty text on agreement
// or a description of the mismatch. The signal formulas must stay identical to the script's, or
// the expected values no longer apply.
constexpr const char* CrossSweepTable = "dsp/analysers/cross_spectrum_sweep.txt";

// The order is the column order of a table row, so a field inserted in the middle shifts all later
// ones. cfTones covers nine columns, an amplitude, a frequency in cycles per sample and a phase
// for each tone, which puts cfC0 at 28 and cfFieldCount at 34.
enum TCrossField {
    cfN, cfFs, cfWindow, cfSidelobe, cfZeroPadding, cfDCDump, cfFrames, cfAveraging, cfExpDecay, cfAverages,
    cfRecursive, cfTransform, cfType, cfLog, cfLogType, cfLogSpan, cfDegrees, cfDC, cfNoise, cfTones,
    cfC0 = cfTones + 9, cfC1, cfYNoise, cfYA, cfYF, cfYP, cfFieldCount
};

// Repeatable noise in [-0.5, 0.5) from integer arithmetic. K = 1 with Seed = 1 gives 112679 %
// 65537 = 47142, hence about 0.2193. The 64-bit type matters, as the square term outgrows 32 bits
// after a few hundred samples.
double CrossNoise(int64_t K, int64_t Seed) {
    return static_cast<double>((K * K * 7919 + K * 104729 + Seed * 31) % 65537) / 65537.0 - 0.5;
}

// The input x (offset, three tones, pseudo-noise) and the output
// y[k] = c0·x[k] + c1·x[k+1] + a tone + pseudo-noise, over every frame, as the script builds them.
struct TCrossSweep {
    std::vector<double> X, Y;
    explicit TCrossSweep(const std::vector<double>& S) {
        const int64_t total = static_cast<int64_t>(S[cfN]) * static_cast<int64_t>(S[cfFrames]);
        // One sample more than the frames hold, because y[k] reads x[k+1] up to the last k.
        std::vector<double> x(static_cast<size_t>(total + 1));
        for (int64_t k = 0; k <= total; ++k) {
            double v = S[cfDC] + S[cfNoise] * CrossNoise(k, 1);
            for (int j = 0; j < 3; ++j)
                v += S[cfTones + 3 * j] * std::cos(2 * std::numbers::pi * S[cfTones + 3 * j + 1] * k + S[cfTones + 3 * j + 2]);
            x[static_cast<size_t>(k)] = v;
        }
        X.assign(x.begin(), x.end() - 1);
        Y.resize(static_cast<size_t>(total));
        for (int64_t k = 0; k < total; ++k)
            Y[static_cast<size_t>(k)] = S[cfC0] * x[static_cast<size_t>(k)] + S[cfC1] * x[static_cast<size_t>(k + 1)] +
                                        S[cfYNoise] * CrossNoise(k, 3) +
                                        S[cfYA] * std::cos(2 * std::numbers::pi * S[cfYF] * k + S[cfYP]);
    }
};

int Setting(const std::vector<double>& S, TCrossField Field) { return static_cast<int>(S[Field]); }

TEST(CrossSweep, EverySettingAgainstTheTranscription) {
    AnalysersStartup();
    CheckOracleRows(CrossSweepTable, "sweep_cross", 100, cfFieldCount + 2, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const std::vector<double> s(v.begin(), v.begin() + cfFieldCount);
        const int lines = static_cast<int>(v[cfFieldCount]), picks = static_cast<int>(v[cfFieldCount + 1]);
        // Two picks, for example, need 34 + 2 + 14 = 50 values.
        if (v.size() != static_cast<size_t>(cfFieldCount + 2 + 7 * picks)) return " malformed row";

        const int n = Setting(s, cfN);
        const TCrossSweep sig(s);
        TSignal in(nullptr), out(nullptr);
        TCrossSpectrumAnalyzer a(nullptr);
        a.SetInput(&in);
        a.SetOutput(&out);
        a.SetWindow(static_cast<TSignalWindowType>(Setting(s, cfWindow)));
        a.SetSidelobeAtt(s[cfSidelobe]);
        a.SetZeroPadding(Setting(s, cfZeroPadding));
        a.SetDCDump(s[cfDCDump] != 0);
        a.Stats().SetAveraging(static_cast<TAveraging>(Setting(s, cfAveraging)));
        a.Stats().SetExpDecay(Setting(s, cfExpDecay));
        a.Stats().SetAveragesInt(Setting(s, cfAverages));
        a.CrossAnalyzer().SetRecursive(s[cfRecursive] != 0);
        a.CrossAnalyzer().SetTransform(static_cast<TCrossTransform>(Setting(s, cfTransform)));
        a.SetSpectrumType(static_cast<TSpectrumType>(Setting(s, cfType)));
        a.SetLogarithmic(s[cfLog] != 0);
        a.SetLogType(static_cast<TLogType>(Setting(s, cfLogType)));
        a.SetLogSpan(static_cast<TLogSpan>(Setting(s, cfLogSpan)));
        a.SetPhaseUnits(s[cfDegrees] != 0 ? puDeg : puRad);
        for (int f = 0; f < Setting(s, cfFrames); ++f) {
            FillSignal(in, Slice(sig.X, f * n, n), s[cfFs]);
            FillSignal(out, Slice(sig.Y, f * n, n), s[cfFs]);
            a.Update();
        }
        // Block mode asks for its spectrum once, after the last frame; recursive rows are read
        // straight after their last Update.
        if (s[cfRecursive] == 0) a.UpdateSpectrum();
        const bool single = TPrecisionTraits::Single;
        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) bad << " length " << a.Length() << " != " << lines;
        // A wrong length skips the picks, whose indices could then lie outside the spectrum, and
        // the first bad pick ends the loop.
        for (int p = 0; p < picks && bad.str().empty(); ++p) {
            // A pick is line index, amplitude, its double and single tolerances, phase, its double
            // and single tolerances. A negative tolerance leaves that quantity unchecked.
            const double* g = &v[cfFieldCount + 2 + 7 * p];
            const int i = static_cast<int>(g[0]);
            const double tol = single ? g[3] : g[2], ptol = single ? g[6] : g[5];
            const double got = a.Amplt().Values()[i];
            // The floor of the roundoff itself: a line computed exactly still rounds once.
            const double floor = (single ? 1e-6 : 1e-14) * std::fabs(g[1]);
            // The negated <= makes a NaN result fail.
            if (tol >= 0 && !(std::fabs(got - g[1]) <= tol + floor)) bad << " line " << i << " value " << got << " != " << g[1];
            if (ptol >= 0) {
                const double gotPhase = a.Phase().Values()[i];
                // Angles are compared modulo a full turn: 179.9 against -179.9 degrees differs by
                // -0.2, not 359.8. With spComplex the plain difference counts.
                const double d = Setting(s, cfType) == spComplex
                                     ? gotPhase - g[4]
                                     : std::remainder(gotPhase - g[4], s[cfDegrees] != 0 ? 360.0 : 2 * std::numbers::pi);
                if (!(std::fabs(d) <= ptol + (single ? 1e-6 : 1e-14) * std::fabs(g[4])))
                    bad << " line " << i << " phase " << gotPhase << " != " << g[4];
            }
        }
        return bad.str();
    });
}

}  // namespace test_cross_sweep
}  // namespace
