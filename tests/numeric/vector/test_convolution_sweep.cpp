// Random sweep of the convolution, the correlations and the Hilbert transform over
// lengths, value ranges (log-uniform up to the ends of the precision, huge dynamic range
// in one signal), lag ranges, both sides of the transform rule, NaN and INF, against
// exact sums (tools/numeric/vector/convolution_transforms_sweep.py; the row format and the
// tolerances are described there).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_convolution_sweep {

const char* const Table = "numeric/vector/convolution_transforms_sweep.txt";

uint64_t Word(uint64_t Seed, uint64_t j) {
    uint64_t z = ((Seed << 32) + j) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Value(uint64_t Seed, uint64_t j, int Elo, int Ehi) {
    const uint64_t z = Word(Seed, j);
    const double m = double((z >> 40) | (uint64_t(1) << 23));
    const int e = Elo + int(((z >> 8) & 0xFFFFFFFFull) % uint64_t(Ehi - Elo + 1)) - 23;
    return std::ldexp((z & 1) ? -m : m, e);
}

// Reads a signal's four numbers (length, seed, exponent range) from the row at i and
// fills v with it.
void Generate(TVec& v, const std::vector<double>& r, size_t& i, bool Complex) {
    const int n = int(r.at(i)), elo = int(r.at(i + 2)), ehi = int(r.at(i + 3));
    const uint64_t seed = uint64_t(r.at(i + 1));
    i += 4;
    v.Size(n, Complex);
    for (int k = 0; k < n; ++k) {
        if (Complex)
            v.CValues()[k] = TCplx(static_cast<TSample>(Value(seed, 2 * k, elo, ehi)),
                                   static_cast<TSample>(Value(seed, 2 * k + 1, elo, ehi)));
        else
            v.Values()[k] = static_cast<TSample>(Value(seed, k, elo, ehi));
    }
}

// The specials at i: value <index> of operand <which> becomes NaN, +INF or -INF.
void ApplySpecials(const std::vector<double>& r, size_t& i, TVec* Operands[2]) {
    const int count = int(r.at(i++));
    for (int s = 0; s < count; ++s, i += 3) {
        const int code = int(r.at(i + 2));
        const TSample v = code == 1 ? std::numeric_limits<TSample>::quiet_NaN()
                                    : code == 2 ? std::numeric_limits<TSample>::infinity()
                                                : -std::numeric_limits<TSample>::infinity();
        Operands[int(r.at(i))]->Values()[int(r.at(i + 1))] = v;
    }
}

bool Matches(double Got, double Expected, double Tol) {
    if (std::isnan(Expected)) return std::isnan(Got);
    if (std::isinf(Expected)) return Got == Expected;
    return std::isfinite(Got) && std::abs(Got - Expected) <= Tol;
}

// The samples at i against Got; returns how many were checked.
int CheckSamples(const TVec& Got, const OracleRow& Row, size_t i) {
    const std::vector<double>& r = Row.values;
    const int count = int(r.at(i++));
    const double scale = TPrecisionTraits::Epsilon / std::numeric_limits<double>::epsilon();
    const double tiny = std::numeric_limits<TSample>::denorm_min();
    for (int s = 0; s < count; ++s, i += 5) {
        const int k = int(r.at(i));
        const double re = r.at(i + 1), im = r.at(i + 2), tol = r.at(i + 3) * scale + (r.at(i + 4) + 1) * tiny;
        if (k >= Got.Length()) {
            ADD_FAILURE() << OracleRowTrace(Table, Row) << " index " << k << " beyond " << Got.Length();
            return s;
        }
        const double gre = Got.Complex() ? double(Got.CValues()[k].Re) : double(Got.Values()[k]);
        const double gim = Got.Complex() ? double(Got.CValues()[k].Im) : 0.0;
        EXPECT_TRUE(Matches(gre, re, tol) && Matches(gim, im, tol))
            << OracleRowTrace(Table, Row) << "\n  index " << k << ": got (" << gre << ", " << gim << "), expected ("
            << re << ", " << im << ") within " << tol;
    }
    return count;
}

// Rows of one kind that this precision runs (a row marked 1 needs double precision).
std::vector<OracleRow> Rows(const std::string& Kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : OracleRowsOfKind(Table, Kind))
        if (row.values.at(0) == 0 || !TPrecisionTraits::Single) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << Kind;
    return rows;
}

// The operands of a two-operand row: their kinds, their signals and the specials
// (these come after Between more numbers, which i is left at).
void GenerateOperands(const std::vector<double>& r, size_t& i, TVec& A, TVec& B, int Between) {
    const bool ac = r.at(i) != 0, bc = r.at(i + 1) != 0;
    i += 2;
    Generate(A, r, i, ac);
    Generate(B, r, i, bc);
    size_t specials = i + Between;
    TVec* ops[2] = {&A, &B};
    ApplySpecials(r, specials, ops);
}

// The result's size and kind, and the samples from i on.
void CheckResult(const TVec& Got, const OracleRow& Row, size_t i, int Length, bool Complex) {
    ASSERT_EQ(Got.Length(), Length) << OracleRowTrace(Table, Row);
    EXPECT_EQ(Got.Complex(), Complex) << OracleRowTrace(Table, Row);
    EXPECT_GT(CheckSamples(Got, Row, i), 0);
}

size_t SamplesAfterSpecials(const std::vector<double>& r, size_t i) { return i + 1 + 3 * size_t(r.at(i)); }

TEST(ConvolutionSweep, ConvolveIsAsAccurateAsItsMethodAllows) {
    for (const OracleRow& row : Rows("conv")) {
        const std::vector<double>& r = row.values;
        size_t i = 1;
        TVec x, h, y;
        GenerateOperands(r, i, x, h, 0);
        y.Convolve(x, h);
        CheckResult(y, row, SamplesAfterSpecials(r, i), x.Length() + h.Length() - 1, x.Complex() || h.Complex());
    }
}

TEST(ConvolutionSweep, CrossCorrIsAsAccurateAsItsMethodAllows) {
    for (const OracleRow& row : Rows("xcorr")) {
        const std::vector<double>& r = row.values;
        size_t i = 1;
        TVec a, b, y;
        GenerateOperands(r, i, a, b, 3);
        const int lo = int(r.at(i)), hi = int(r.at(i + 1)), norm = int(r.at(i + 2));
        y.CrossCorr(a, b, hi, lo, static_cast<TCorrNorm>(norm));
        CheckResult(y, row, SamplesAfterSpecials(r, i + 3), hi - lo + 1, a.Complex() || b.Complex());
    }
}

TEST(ConvolutionSweep, AutoCorrIsAsAccurateAsItsMethodAllows) {
    for (const OracleRow& row : Rows("acorr")) {
        const std::vector<double>& r = row.values;
        size_t i = 1;
        const bool c = r.at(i++) != 0;
        TVec a, y;
        Generate(a, r, i, c);
        const int lags = int(r.at(i)), norm = int(r.at(i + 1));
        i += 2;
        TVec* ops[2] = {&a, &a};
        ApplySpecials(r, i, ops);
        if (norm == 1)
            y.AutoCorrBiased(a, lags);
        else if (norm == 2)
            y.AutoCorrUnBiased(a, lags);
        else
            y.AutoCorrNormal(a, lags);
        CheckResult(y, row, i, lags, c);
    }
}

TEST(ConvolutionSweep, HilbertIsAsAccurateAsTheTransformsAllow) {
    for (const OracleRow& row : Rows("hilbert")) {
        const std::vector<double>& r = row.values;
        size_t i = 1;
        TVec x, y;
        Generate(x, r, i, false);
        TVec* ops[2] = {&x, &x};
        ApplySpecials(r, i, ops);
        y.Hilbert(x);
        CheckResult(y, row, i, x.Length(), true);
        if (y.Length() != x.Length()) continue;
        // The real parts are the input itself, whatever scaling the transforms need.
        int copied = 0;
        for (int k = 0; k < x.Length(); ++k) copied += y.CValues()[k].Re == x.Values()[k];
        EXPECT_EQ(copied, x.Length()) << OracleRowTrace(Table, row);
    }
}

}  // namespace test_convolution_sweep
}  // namespace
