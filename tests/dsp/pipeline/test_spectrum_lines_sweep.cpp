// The spectrum stage's readings from its lines (AmpltEst and PhaseEst at a frequency and at
// vectors of them, PhaseEst of given complex values, ConvergeToMaximum) and its integration
// and differentiation over random spectra and frequencies (0, NaN, infinite, far beyond the
// band), against tools/dsp/pipeline/spectrum_lines_sweep.py (tests/data/dsp/pipeline/spectrum_lines_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {

// Replays two kinds of rows from one table of expected results, "lines" for readings and "omega"
// for calculus. CheckOracleRows hands a row to the test's callback, which unpacks the flat list of
// numbers by position, builds a new spectrum through SpectrumOf, runs the calls under test and
// returns the mismatches as one text. No spectrum is shared between rows, so a row depends only on
// its own numbers. Near judges most results; phases of complex values are compared around the
// circle instead.
constexpr const char* LinesTable = "dsp/pipeline/spectrum_lines_sweep.txt";

// A spectrum of the given lines and scale.
std::unique_ptr<TSpectrum> SpectrumOf(bool Complex, int ZeroPadding, double Fs, double BandwidthL,
                                      const std::vector<double>& Amplt, const std::vector<double>& Phase) {
    auto s = std::unique_ptr<TSpectrum>(new TSpectrum(nullptr));
    s->SetComplex(Complex);
    s->SetZeroPadding(ZeroPadding);
    // The length comes before the values because it sizes both vectors and the loops below write
    // without sizing. Phase may be shorter than Amplt, or empty as in the omega rows, but must not
    // be longer.
    s->SetLength(static_cast<int>(Amplt.size()));
    for (size_t i = 0; i < Amplt.size(); ++i) s->Amplt().Values()[i] = static_cast<TSample>(Amplt[i]);
    for (size_t i = 0; i < Phase.size(); ++i) s->Phase().Values()[i] = static_cast<TSample>(Phase[i]);
    s->SetSamplingFrequency(Fs);
    s->SetBandWidthL(BandwidthL);
    return s;
}

// Equal within Relative of the sample type, or both NaN, or the same infinity.
bool Near(double Got, double Want, double Relative) {
    if (std::isnan(Want)) return std::isnan(Got);
    // The wanted value is rounded to the sample type first, so the single build is held to what a
    // sample can store and not to digits it cannot hold.
    const double w = static_cast<TSample>(Want);
    if (std::isinf(w)) return Got == w;
    // The smallest normal number keeps the allowance above zero when Want is 0. With Relative 0
    // and Want 3 it is far below the spacing of numbers near 3, so Got has to be exactly 3. A NaN
    // in Got fails the comparison.
    return std::fabs(Got - w) <= Relative * std::fabs(w) + std::numeric_limits<TSample>::min();
}

TEST(SpectrumLinesSweep, ReadingsAtFrequenciesAgainstTheRules) {
    PipelineStartup();
    const double eps = std::numeric_limits<TSample>::epsilon();
    CheckOracleRows(LinesTable, "lines", 30, 8, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const bool complex = v[0] != 0;
        const int zp = static_cast<int>(v[1]);
        const double fs = v[2], bwl = v[3];
        const bool degrees = v[4] != 0, zeroTwoPi = v[5] != 0;
        size_t i = 6;
        const std::vector<double> amplt = OracleVector(row, i), phase = OracleVector(row, i);
        const int count = static_cast<int>(v.at(i++));
        // Each frequency owns nine numbers after the count, so a count of 2 needs exactly 18 more.
        // The unchecked indexing below relies on this test.
        if (v.size() != i + 9 * static_cast<size_t>(count)) return " malformed row";
        auto s = SpectrumOf(complex, zp, fs, bwl, amplt, phase);
        s->SetPhaseUnits(degrees ? puDeg : puRad);
        s->SetPhaseRange(zeroTwoPi ? prZeroTwoPi : prPiPi);

        TVec freq, z, amplts, phases, zPhases;
        freq.Size(count, false);
        z.Size(count, true);
        for (int k = 0; k < count; ++k) {
            // Offset 0 is the frequency, 1 to 5 are the wanted readings, 6 and 7 the real and
            // imaginary parts, and 8 the wanted phase of that value. The vector forms get the
            // frequency rounded to a sample, while the single readings below take it as a double.
            freq.Values()[k] = static_cast<TSample>(v[i + 9 * k]);
            z.CValues()[k] = TCplx(static_cast<TSample>(v[i + 9 * k + 6]), static_cast<TSample>(v[i + 9 * k + 7]));
        }
        s->AmpltEst(freq, amplts);
        s->PhaseEst(freq, phases);
        s->PhaseEst(freq, z, zPhases);
        std::ostringstream bad;
        bad.precision(17);
        // The result vectors start unsized and are sized by the calls, so their lengths are
        // settled before the loop indexes them.
        if (amplts.Length() != count || phases.Length() != count || zPhases.Length() != count)
            return " vector form lengths";
        const double turn = degrees ? 360.0 : 2 * std::numbers::pi;
        for (int k = 0; k < count; ++k) {
            const double* g = &v[i + 9 * k];
            const double F = g[0];
            if (!Near(s->AmpltEst(F), g[1], 0)) bad << " F " << F << " AmpltEst " << s->AmpltEst(F) << " != " << g[1];
            if (!Near(s->PhaseEst(F), g[2], 0)) bad << " F " << F << " PhaseEst " << s->PhaseEst(F) << " != " << g[2];
            // Positions outside the lines are line numbers, which the single build rounds.
            if (!Near(amplts.Values()[k], g[3], eps))
                bad << " F " << F << " vector AmpltEst " << amplts.Values()[k] << " != " << g[3];
            if (!Near(phases.Values()[k], g[4], eps))
                bad << " F " << F << " vector PhaseEst " << phases.Values()[k] << " != " << g[4];
            const double conv = s->ConvergeToMaximum(F);
            if (!Near(conv, g[5], 4 * eps)) bad << " F " << F << " ConvergeToMaximum " << conv << " != " << g[5];
            // The phase of a value: its angle rounds within the precision, and a full turn
            // may come from where it falls next to -pi.
            const double gotZ = zPhases.Values()[k], wantZ = g[8];
            // The remainder folds the difference into half a turn either way: in degrees, 359.999
            // against 0 counts as -0.001, not as almost 360. The comparison is negated so that a
            // NaN where a number is wanted is reported too.
            if (std::isnan(wantZ) ? !std::isnan(gotZ)
                                  : !(std::fabs(std::remainder(gotZ - wantZ, turn)) <= 64 * eps * turn))
                bad << " F " << F << " PhaseEst of " << g[6] << " " << g[7] << ": " << gotZ << " != " << wantZ;
        }
        return bad.str();
    });
}

TEST(SpectrumLinesSweep, IntegrationAndDifferentiationAgainstTheRules) {
    PipelineStartup();
    const double eps = std::numeric_limits<TSample>::epsilon();
    CheckOracleRows(LinesTable, "omega", 30, 7, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        size_t i = 7;
        const std::vector<double> amplt = OracleVector(row, i), want = OracleVector(row, i);
        // The two vectors must use up the row and match in length, since the loop below reads one
        // result line per wanted line.
        if (i != v.size() || want.size() != amplt.size()) return " malformed row";
        auto s = SpectrumOf(v[0] != 0, static_cast<int>(v[1]), v[2], v[3], amplt, {});
        s->SetConjExtend(v[4] != 0);
        s->SetConjFlip(v[5] != 0);
        if (v[6] != 0)
            s->Differentiate();
        else
            s->Integrate();
        std::ostringstream bad;
        bad.precision(17);
        for (size_t k = 0; k < want.size(); ++k)
            if (!Near(s->Amplt().Values()[k], want[k], 8 * eps))
                bad << " line " << k << " " << s->Amplt().Values()[k] << " != " << want[k];
        return bad.str();
    });
}

}  // namespace
