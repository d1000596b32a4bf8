// Generator lines and sounds drawn over the whole range (tools/dsp/generator/generator_sweep.py):
// impulse trains with pulses shorter than a sample up to longer than several blocks, postfix
// sounds mixing several lines against numpy over consecutive blocks, and the noise lines'
// distribution (Kolmogorov-Smirnov against scipy.stats' critical distance), mean, variance and
// whiteness at a false-alarm chance of 1e-6 per statistic with the seeds the lines use.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/generator/signal_generator.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_generator_sweep {

// One table serves all three tests; each picks its rows by kind: "impulse", "mix" or "noise".
constexpr const char* SweepTable = "dsp/generator/generator_sweep.txt";

// Kind is an ordinal of the function or the operator enum, depending on Function; the other field
// keeps its default. P must point to at least seven doubles.
TFuncSignalRecord Line(bool Function, int Kind, const double* P) {
    TFuncSignalRecord r;
    r.Checked = true;
    r.Continuous = true;
    r.OpType = Function ? optFunction : optOperator;
    if (Function)
        r.Func = static_cast<TFuncSignalType>(Kind);
    else
        r.Oper = static_cast<TOperSignalType>(Kind);
    r.P1 = P[0];
    r.P2 = P[1];
    r.P3 = P[2];
    r.P4 = P[3];
    r.P5 = P[4];
    r.P6 = P[5];
    r.P7 = P[6];
    return r;
}

// Owns one generator with a single template. AddTemplate selects it, so Add appends to that sound,
// and the order of the Add calls is the order of the postfix expression.
struct TSweepRig {
    std::unique_ptr<TSignalGenerator> G = std::make_unique<TSignalGenerator>(nullptr);
    TSweepRig(double Fs, int Length) {
        G->SetName("Gen");
        G->SetSamplingFrequency(Fs);
        G->SetLength(Length);
        G->Sounds().AddTemplate("Sound");
    }
    void Add(const TFuncSignalRecord& R) { G->Sounds().Template().Add(R); }
    // The next Blocks blocks, one after the other (both parts of complex samples).
    std::vector<double> Blocks(int Blocks, const std::string& Trace) {
        std::vector<double> all;
        for (int b = 0; b < Blocks; ++b) {
            // One Pull yields one block. Evaluation errors do not show in its result, only in
            // ComputeMessage, so both are checked for every block.
            EXPECT_EQ(G->Pull(), pipeOK) << Trace;
            EXPECT_EQ(G->ComputeMessage(), "") << Trace << " block " << b;
            const TVec& d = G->Data();
            EXPECT_EQ(d.Length(), G->Length()) << Trace;
            for (int i = 0; i < d.Length(); ++i) {
                if (d.Complex()) {
                    // Real and imaginary parts alternate, so a complex block of 64 samples adds
                    // 128 numbers. Callers that count samples per block must allow for this.
                    all.push_back(d.CValues()[i].Re);
                    all.push_back(d.CValues()[i].Im);
                } else {
                    all.push_back(d.Values()[i]);
                }
            }
        }
        return all;
    }
};

void ExpectSamples(const std::vector<double>& Got, const std::vector<double>& Expected, double Tolerance,
                   const std::string& Trace) {
    ASSERT_EQ(Got.size(), Expected.size()) << Trace;
    // The tolerance is relative to the largest expected magnitude: with a peak of 5 and 1e-9 every
    // sample may be off by 5e-9. Where all expected samples are zero the bound is zero too, and
    // the output must match exactly.
    double top = 0;
    for (double e : Expected) top = std::max(top, std::fabs(e));
    for (size_t i = 0; i < Got.size(); ++i) ASSERT_NEAR(Got[i], Expected[i], Tolerance * top) << Trace << " at " << i;
}

// Reads a list stored as its length followed by its items. With At = 8 and v[8] = 3 the result is
// v[9] to v[11].
std::vector<double> Tail(const std::vector<double>& V, size_t At) {
    const size_t n = static_cast<size_t>(V.at(At));
    return std::vector<double>(V.begin() + static_cast<long>(At) + 1, V.begin() + static_cast<long>(At + 1 + n));
}

double Tolerance() { return TPrecisionTraits::Single ? 1e-4 : 1e-9; }

TEST(GeneratorSweep, ImpulseTrainsOverBlocks) {
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "impulse")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        const std::vector<double>& v = row.values;
        TSweepRig rig(v[0], static_cast<int>(v[1]));
        // Row layout: sampling frequency, block length, number of blocks, the parameters P1 to P5,
        // then the counted samples from index 8. The table has no P6 and P7 for impulses, so they
        // are passed as 0.
        const double p[7] = {v[3], v[4], v[5], v[6], v[7], 0, 0};
        rig.Add(Line(true, funImpulse, p));
        ExpectSamples(rig.Blocks(static_cast<int>(v[2]), trace), Tail(v, 8), Tolerance(), trace);
    }
}

TEST(GeneratorSweep, MixedSoundsOverBlocks) {
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "mix")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        const std::vector<double>& v = row.values;
        TSweepRig rig(v[0], static_cast<int>(v[1]));
        // The row holds two counted lists in a row: the lines from index 3, then the samples. Two
        // lines take 16 numbers, so v[3] is 16, the lines fill v[4] to v[19], and the sample count
        // stands at 4 + 16 = 20.
        const std::vector<double> lines = Tail(v, 3);
        // Function kinds in the table are positions in this array, not enum ordinals, so
        // reordering the array changes what existing rows mean.
        constexpr int Kinds[] = {funSine, funSquare, funConstant, funImpulse, funUnitImpulse};
        // Eight numbers make a line: its kind and seven parameters. Kinds from 100 up are
        // operators, with the operator's ordinal added to 100, so 100 itself is ordinal 0.
        for (size_t i = 0; i + 7 < lines.size(); i += 8) {
            const int kind = static_cast<int>(lines[i]);
            rig.Add(kind >= 100 ? Line(false, kind - 100, &lines[i + 1]) : Line(true, Kinds[kind], &lines[i + 1]));
        }
        ExpectSamples(rig.Blocks(static_cast<int>(v[2]), trace), Tail(v, 4 + lines.size()), Tolerance(), trace);
    }
}

// The largest distance between the sample's distribution and Cdf.
template <class F>
double KolmogorovDistance(std::vector<double> X, F Cdf) {
    // X came in by value, so sorting leaves the caller's samples in the order the autocorrelation
    // needs.
    std::sort(X.begin(), X.end());
    const double n = static_cast<double>(X.size());
    double d = 0;
    for (size_t i = 0; i < X.size(); ++i) {
        const double c = Cdf(X[i]);
        // The empirical distribution jumps from i/n to (i+1)/n at each sample, and the largest gap
        // can lie on either side of the jump. With n = 4, i = 1 and c = 0.6 the gaps are 0.6 -
        // 0.25 = 0.35 and 0.5 - 0.6 = -0.1, so 0.35 counts.
        d = std::max({d, c - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - c});
    }
    return d;
}

// Normalised autocorrelation of X at Lag.
double Autocorrelation(const std::vector<double>& X, double Mean, size_t Lag) {
    // The denominator sums over all samples, the numerator over the pairs that exist. For 1, -1,
    // 1, -1 with mean 0 and lag 1 that is -3 / 4 = -0.75. Constant input has a zero denominator
    // and gives 0 instead of a NaN.
    long double num = 0, den = 0;
    for (size_t i = 0; i < X.size(); ++i) {
        den += (X[i] - Mean) * (X[i] - Mean);
        if (i + Lag < X.size()) num += (X[i] - Mean) * (X[i + Lag] - Mean);
    }
    return den > 0 ? static_cast<double>(num / den) : 0;
}

TEST(GeneratorSweep, NoiseLinesHaveTheirDistribution) {
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "noise")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        const bool gauss = row.words[1] == "gauss", continuous = row.words[2] == "continuous";
        const bool complex = row.words[3] == "complex";
        const std::vector<double>& v = row.values;
        const int length = static_cast<int>(v[1]), blocks = static_cast<int>(v[2]);
        const double p1 = v[3], p2 = v[4], dMax = v[5], meanTol = v[6], varLo = v[7], varHi = v[8], rho = v[9];
        const double centre = v[10];
        // For a Gaussian line P2 is the deviation and may be negative. A uniform line between P1
        // and P2 has the deviation width / sqrt(12): from -1 to 1 that is 2 / 3.46, about 0.577.
        const double sigma = gauss ? std::fabs(p2) : std::fabs(p2 - p1) / std::sqrt(12.0);
        // Float samples cannot resolve a spread far below the spacing of floats at the centre.
        if (TPrecisionTraits::Single && std::fabs(centre) * 1e-7 > 1e-3 * sigma) continue;

        TSweepRig rig(v[0], length);
        TFuncSignalRecord line;
        line.Checked = true;
        line.OpType = optFunction;
        line.Func = gauss ? funRandGauss : funRandUniform;
        line.Cplx = complex;
        line.Continuous = continuous;
        line.P1 = p1;
        line.P2 = p2;
        rig.Add(line);
        std::vector<double> x = rig.Blocks(blocks, trace);
        const size_t perBlock = static_cast<size_t>(length) * (complex ? 2 : 1);
        if (!continuous) {
            // A seeded line restarts its seed every block: every block is the first one.
            for (size_t i = perBlock; i < x.size(); ++i) ASSERT_EQ(x[i], x[i % perBlock]) << trace << " at " << i;
            // The repeats hold no new draws. Leaving them in would make the sample look larger
            // than it is, while the limits in the row apply to independent draws.
            x.resize(perBlock);
        }
        long double sum = 0;
        for (double s : x) sum += s;
        const double mean = static_cast<double>(sum / x.size());
        long double ss = 0;
        for (double s : x) ss += (s - mean) * (s - mean);
        // Dividing by n - 1 gives the unbiased variance, as the mean was estimated from the same
        // samples.
        const double var = static_cast<double>(ss / (x.size() - 1));
        EXPECT_NEAR(mean, centre, meanTol) << trace;
        EXPECT_GE(var, varLo) << trace;
        EXPECT_LE(var, varHi) << trace;
        // P1 and P2 of a uniform line may come in either order, and the distribution needs the
        // lower bound first.
        const double lo = std::min(p1, p2), hi = std::max(p1, p2);
        // The normal distribution written with erfc: at s = p1 it gives 0.5 * erfc(0) = 0.5.
        const double d = gauss ? KolmogorovDistance(x, [&](double s) { return 0.5 * std::erfc(-(s - p1) / (sigma * std::sqrt(2.0))); })
                               : KolmogorovDistance(x, [&](double s) { return std::clamp((s - lo) / (hi - lo), 0.0, 1.0); });
        EXPECT_LE(d, dMax) << trace;
        for (size_t lag = 1; lag <= 16; ++lag) EXPECT_LT(std::fabs(Autocorrelation(x, mean, lag)), rho) << trace << " lag " << lag;
        // Consecutive blocks of a continuous line are drawn from fresh seeds: no block repeats another.
        if (continuous && blocks > 1) {
            // perBlock counts both parts of complex samples, so each value meets the one at the
            // same place in the next block. With a single block this lag would leave no pairs and
            // the check would prove nothing.
            EXPECT_LT(std::fabs(Autocorrelation(x, mean, perBlock)), rho) << trace << " block lag";
        }
    }
}

}  // namespace test_generator_sweep
}  // namespace
