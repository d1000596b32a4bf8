// Convolution, auto- and cross-correlation, the Hilbert transform, running sums, lagged
// differences, sums of squares, ranges, skewness and kurtosis: against numpy/scipy
// (tools/numeric/vector/convolution_correlation_reference.py), with the argument checks and the scratch-buffer
// protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_convolution {

namespace {

using Values = std::vector<double>;

// The signals of the reference table: multiples of 1/32, exact in both precisions.
void Generate(TVec& v, int n, int seed, bool complex) {
    // A reproducible integer formula. The remainder lies in 0 to 250 for non-negative i and s, so
    // the result lies in -125/32 to 125/32. For i = 0 and s = 1, 104729 % 251 is 62, which gives
    // -63/32 = -1.96875. The 64-bit type matters: i·i·31 passes the 32-bit range for the signals
    // of 100000 values. The formula has to stay in step with the script that wrote the table.
    auto part = [](int64_t i, int64_t s) { return double((i * i * 31 + i * 7919 + s * 104729) % 251 - 125) / 32.0; };
    v.Size(n, complex);
    for (int i = 0; i < n; ++i) {
        // The imaginary part uses seed + 1, so a complex signal has the real signals of two
        // neighbouring seeds as its parts.
        if (complex)
            v.CValues()[i] = TCplx(static_cast<TSample>(part(i, seed)), static_cast<TSample>(part(i, seed + 1)));
        else
            v.Values()[i] = static_cast<TSample>(part(i, seed));
    }
}

// Reads element k as a complex number whatever the storage, with an imaginary part of 0 for real
// data, so one comparison serves both kinds.
std::complex<double> At(const TVec& v, int k) {
    if (v.Complex()) return {v.CValues()[k].Re, v.CValues()[k].Im};
    return {v.Values()[k], 0.0};
}

// A record, its "at" triples and its "scale".
struct Case {
    // The line in the table file, kept so that a failure message can point to its record.
    int line;
    // The parameters of the record. Their meaning by position depends on the tag, so each test
    // unpacks them itself.
    Values head;
    // Expected values as a flat list of index, real part and imaginary part; a record may list
    // just some elements of the result.
    Values at;
    // The magnitude that turns a relative tolerance into the absolute bound of ExpectAt.
    double scale;
};

std::vector<Case> Cases(const std::string& Tag) {
    std::vector<Case> cases;
    const auto rows = ReadOracleTable("numeric/vector/convolution_correlation_reference.txt");
    // A record is three rows in a row: the tag with its parameters, the triples and the scale. The
    // bound is written i + 2 < size because size - 2 would wrap around for a table of fewer than
    // two rows.
    for (size_t i = 0; i + 2 < rows.size(); ++i)
        if (rows[i].words.size() == 1 && rows[i].words[0] == Tag)
            cases.push_back({rows[i].line, rows[i].values, rows[i + 1].values, rows[i + 2].values.at(0)});
    // Without this check a misspelled tag or a missing record would let the calling test pass with
    // its loop never entered.
    EXPECT_FALSE(cases.empty()) << Tag;
    return cases;
}

// Every triple (index, re, im) of the record within Tolerance · scale.
void ExpectAt(const TVec& got, const Case& c, double Tolerance) {
    // With a tolerance of 0 the bound is 1e-300, far below the step of 1/32 between the values
    // compared that way, so it demands exact equality.
    const double bound = Tolerance * c.scale + 1e-300;
    for (size_t t = 0; t + 2 < c.at.size(); t += 3) {
        const int k = static_cast<int>(c.at[t]);
        // Stops before At would read past the end. An ASSERT leaves just this helper, so the
        // calling test goes on with its next record.
        ASSERT_LT(k, got.Length()) << "line " << c.line;
        const std::complex<double> e(c.at[t + 1], c.at[t + 2]);
        EXPECT_LE(std::abs(At(got, k) - e), bound) << "line " << c.line << " index " << k << " got " << At(got, k)
                                                  << " expected " << e;
    }
}

// Transforms round in TSample; the direct sums of these exact inputs lose little more.
const double SumTolerance = 4 * TPrecisionTraits::FftTolerance;

Values Stored(const TVec& v) { return StoredValues(v); }

}  // namespace

// ---------------------------------------------------------------------------------
// Convolution

TEST(Convolve, MatchesNumpyInEveryMixOnBothSidesOfTheTransformRule) {
    for (const Case& c : Cases("conv")) {
        // The parameters are the two complex flags, then length and seed of x, then length and
        // seed of h.
        const bool xc = c.head[0] != 0, hc = c.head[1] != 0;
        TVec x, h, y;
        Generate(x, int(c.head[2]), int(c.head[3]), xc);
        Generate(h, int(c.head[4]), int(c.head[5]), hc);
        y.Convolve(x, h);
        EXPECT_EQ(y.Length(), x.Length() + h.Length() - 1) << c.line;
        EXPECT_EQ(y.Complex(), xc || hc) << c.line;
        ExpectAt(y, c, SumTolerance);
    }
}

TEST(Convolve, SmallCasesAndEmptyOperands) {
    TVec x, h, y;
    SetVector(x, {1, 2});
    SetVector(h, {1, 1, 1});
    y.Convolve(x, h);
    // The products add up as 1, 1 + 2, 1 + 2 and 2, giving four values: 2 + 3 - 1.
    EXPECT_EQ(Stored(y), (Values{1, 3, 3, 2}));
    // An empty X: a result of H.Length - 1 values, all 0 (no products).
    x.Size(0);
    // Five old values have to give way to a length of 0 + 3 - 1 = 2 and to zeros, so neither the
    // old size nor the old contents may show through. With a single tap the same rule gives length
    // 0.
    SetVector(y, {9, 9, 9, 9, 9});
    y.Convolve(x, h);
    EXPECT_EQ(Stored(y), (Values{0, 0}));
    SetVector(h, {2});
    y.Convolve(x, h);
    EXPECT_EQ(y.Length(), 0);
    // Complex, direct sums: (1+i)·(2, 3) = (2+2i, 3+3i).
    SetVector(x, {1, 1}, true);
    SetVector(h, {2, 3});
    y.Convolve(x, h);
    EXPECT_TRUE(y.Complex());
    EXPECT_EQ(Stored(y), (Values{2, 2, 3, 3}));

    // Complex direct sums add X[i]·H at i for each i in turn, by scaled addition, which
    // skips a zero X[i]: an infinite tap meets no 0·INF through it, also when X is the
    // longer operand.
    const TSample inf = std::numeric_limits<TSample>::infinity();
    SetVector(x, {1, 0, 0, 0, 2, 1, 1, 1, 3, 0}, true);
    SetVector(h, {inf, 0, 1, 0}, true);
    // Element 1 is X[0]·H[1] + X[1]·H[0] = 1·1 plus a skipped term. Multiplied out, 0·INF would
    // make it NaN. The second run repeats this with real taps.
    y.Convolve(x, h);
    ASSERT_EQ(y.Length(), 6);
    EXPECT_TRUE((y.CValues()[1] == TCplx(1, 0))) << y.CValues()[1].Re << ", " << y.CValues()[1].Im;
    SetVector(h, {inf, 1});
    y.Convolve(x, h);
    EXPECT_TRUE((y.CValues()[1] == TCplx(1, 0))) << y.CValues()[1].Re << ", " << y.CValues()[1].Im;
}

// The transform method for complex data, step by step through the vector's own members:
// each operand padded with zeros to P (real or complex like the operand), its forward
// transform with conjugate extension, the product of the spectra and its scaled inverse.
TEST(Convolve, ComplexTransformMethodIsTheSpectraOfThePaddedOperands) {
    // A fixed seed keeps the operands the same from run to run, so a mismatch can be reproduced.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const auto fill = [&](TVec& v, int n, bool complex) {
        v.Size(n, complex);
        // Complex data are filled through the flat view, which holds two values per element.
        for (int i = 0; i < (complex ? 2 * n : n); ++i) v.Values()[i] = static_cast<TSample>(u(gen));
    };
    const struct {
        int xLen, hLen;
        bool xComplex, hComplex;
    } cases[] = {{300, 200, false, true}, {200, 300, true, false}, {257, 250, true, true}};
    for (const auto& c : cases) {
        TVec x, h, y;
        fill(x, c.xLen, c.xComplex);
        fill(h, c.hLen, c.hComplex);
        y.Convolve(x, h);
        const int L = c.xLen + c.hLen - 1;
        // The smallest power of two that holds the full result. The product of spectra is a
        // circular convolution, and a shorter P would wrap its tail onto the start. The lengths
        // here give L = 499, 499 and 506, each with P = 512.
        int P = 2;
        while (P < L) P *= 2;
        TVec w, a, b;
        w.Size(P, c.xComplex);
        // Clearing has to come before the copy, which writes just the first xLen elements; the
        // rest is the padding and must be 0.
        w.SetZero();
        w.Copy(x, 0, 0, c.xLen);
        a.FFT(w, true);
        // w is used again for h, which works because a already holds the spectrum of x. Size also
        // switches w to the kind of h.
        w.Size(P, c.hComplex);
        w.SetZero();
        w.Copy(h, 0, 0, c.hLen);
        b.FFT(w, true);
        // The product replaces a, so b is free to receive the inverse transform.
        a.Mul(b);
        b.IFFT(a, false);
        ASSERT_EQ(y.Length(), L);
        // Counts mismatches instead of reporting up to 506 of them one by one. The comparison is
        // exact, so Convolve must use the same operations in the same order as the steps above; a
        // merely equivalent order could round differently.
        int differ = 0;
        for (int i = 0; i < L; ++i) differ += !(y.CValues()[i] == b.CValues()[i]);
        EXPECT_EQ(differ, 0) << c.xLen << " x " << c.hLen;
    }
}

TEST(Convolve, RefusesAliasAndEmptyH) {
    TVec x, h;
    SetVector(x, {1, 2, 3});
    SetVector(h, {1});
    // The result may be neither operand, since it would overwrite input that is still needed. An
    // empty H is refused even when X is empty as well, whereas an empty X alone is allowed.
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Convolve(x, h); }, "TVec.Convolve: (Self = X) or (Self = H)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { h.Convolve(x, h); }, "TVec.Convolve: (Self = X) or (Self = H)");
    TVec y, empty;
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.Convolve(x, empty); }, "TVec.Convolve: H.Length = 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.Convolve(empty, empty); }, "TVec.Convolve: H.Length = 0");
}

TEST(Convolve, BufferKeepsItsSizeAndShowsWhichMethodRan) {
    TVec x, h, y, plain;
    // 3000 x 40: direct sums, no scratch. 1000 x 1000: one pair of transforms of length
    // 2048. 100000 x 300: overlap-add, whose block transforms need far less scratch than
    // the single pair of length 131072 would. 100000 x 20: the direct sums again.
    struct {
        // Lengths of the two operands; with the byte limits below, each row pins down the method
        // that has to be chosen.
        int xlen, hlen;
        int minBytes, maxBytes;  // the scratch the method needs; 0, 0: none
    } const cases[] = {{3000, 40, 0, 0},
                       {1000, 1000, 2 * 2050 * int(sizeof(TSample)), 4 * 2050 * int(sizeof(TSample))},
                       {100000, 300, 2 * 602 * int(sizeof(TSample)), 2 * 16386 * int(sizeof(TSample))},
                       {100000, 20, 0, 0}};
    // With 4-byte samples the 1000 x 1000 row allows 16400 to 32800 bytes and the 100000 x 300 row
    // 4816 to 131088. Two buffers for the transform length 131072 would need about a million
    // bytes, so a switch to the single pair would break the upper limit.
    for (const auto& c : cases) {
        Generate(x, c.xlen, 1, false);
        Generate(h, c.hlen, 2, false);
        // The reference result without a caller's buffer. The runs with one must equal it exactly,
        // so where the scratch memory lives may not affect the values.
        plain.Convolve(x, h);
        TVecInt buffer;
        // Starts as three 32-bit integers so that both effects show: a real convolution changes
        // the type to prInt8 even if it needs no scratch, while the length stays 3 in that case.
        buffer.Size(3, prInt32);
        y.Convolve(x, h, &buffer);
        EXPECT_EQ(Stored(y), Stored(plain));
        EXPECT_EQ(buffer.IntPrecision(), prInt8);
        if (c.maxBytes > 0) {
            EXPECT_GE(buffer.Length(), c.minBytes) << c.xlen << " x " << c.hlen;
            EXPECT_LE(buffer.Length(), c.maxBytes) << c.xlen << " x " << c.hlen;
        } else {
            EXPECT_EQ(buffer.Length(), 3) << c.xlen << " x " << c.hlen;
        }
        // Passed again, the buffer is neither grown nor shrunk.
        const int size = buffer.Length();
        y.Convolve(x, h, &buffer);
        EXPECT_EQ(buffer.Length(), size);
        EXPECT_EQ(Stored(y), Stored(plain));
    }
    // A complex convolution leaves a caller's buffer alone.
    Generate(x, 100, 3, true);
    // A fresh buffer with the same start. Here it keeps prInt32, which shows that the complex path
    // doesn't touch it at all.
    TVecInt buffer;
    buffer.Size(3, prInt32);
    y.Convolve(x, h, &buffer);
    EXPECT_EQ(buffer.IntPrecision(), prInt32);
}

// ---------------------------------------------------------------------------------
// Correlations

namespace {

// Maps the norm code of the table to a method: 1 is biased, 2 is unbiased, and other codes give
// the plain sums.
TVec& AutoCorr(TVec& Self, const TVec& Vec, int Lags, int Norm) {
    if (Norm == 1) return Self.AutoCorrBiased(Vec, Lags);
    if (Norm == 2) return Self.AutoCorrUnBiased(Vec, Lags);
    return Self.AutoCorrNormal(Vec, Lags);
}

}  // namespace

TEST(Correlation, AutoCorrelationMatchesNumpy) {
    for (const Case& c : Cases("acorr")) {
        // The parameters are the complex flag, the length, the seed, the number of lags and the
        // norm code.
        const bool complex = c.head[0] != 0;
        TVec x, r;
        Generate(x, int(c.head[1]), int(c.head[2]), complex);
        AutoCorr(r, x, int(c.head[3]), int(c.head[4]));
        EXPECT_EQ(r.Length(), int(c.head[3])) << c.line;
        EXPECT_EQ(r.Complex(), complex) << c.line;
        ExpectAt(r, c, SumTolerance);
    }
}

TEST(Correlation, AutoCorrelationSmallCase) {
    TVec x, r;
    SetVector(x, {1, 2, 3});
    r.AutoCorrNormal(x, 2);
    // Lag 0 gives 1 + 4 + 9 = 14 and lag 1 gives 1·2 + 2·3 = 8. The biased form divides both by
    // the length 3, the unbiased one by the number of products, so lag 1 becomes 8 / 2 = 4.
    EXPECT_EQ(Stored(r), (Values{14, 8}));
    r.AutoCorrBiased(x, 2);
    EXPECT_NEAR(r.Values()[0], 14.0 / 3, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(r.Values()[1], 8.0 / 3, 4 * TPrecisionTraits::Epsilon);
    r.AutoCorrUnBiased(x, 2);
    EXPECT_NEAR(r.Values()[0], 14.0 / 3, 4 * TPrecisionTraits::Epsilon);
    EXPECT_EQ(r.Values()[1], 4);
    r.AutoCorrNormal(x, 0);
    EXPECT_EQ(r.Length(), 0);
}

TEST(Correlation, AutoCorrelationRefusals) {
    TVec x, r;
    SetVector(x, {1, 2, 3});
    // The three forms share a signature, so one loop covers their refusals. Default arguments
    // don't apply through a member pointer, which is why the calls below pass nullptr for the
    // buffer.
    const struct {
        const char* name;
        TVec& (TVec::*fn)(const TVec&, int, TVecInt*);
    } forms[] = {{"AutoCorrBiased", &TVec::AutoCorrBiased},
                 {"AutoCorrNormal", &TVec::AutoCorrNormal},
                 {"AutoCorrUnBiased", &TVec::AutoCorrUnBiased}};
    for (const auto& f : forms) {
        const std::string name = std::string("TVec.") + f.name;
        ExpectRaises<EKorvaneInvalidArgument>([&] { (r.*f.fn)(x, 4, nullptr); }, name + ": Lags > Vec.Length");
        ExpectRaises<EKorvaneInvalidArgument>([&] { (x.*f.fn)(x, 2, nullptr); }, name + ": Self = Vec");
        // The length test comes first.
        ExpectRaises<EKorvaneInvalidArgument>([&] { (x.*f.fn)(x, 4, nullptr); }, name + ": Lags > Vec.Length");
    }
}

TEST(Correlation, CrossCorrelationMatchesNumpyAndConjugatesTheFirstOperand) {
    for (const Case& c : Cases("xcorr")) {
        // The parameters are the two complex flags, length and seed of each operand, the highest
        // lag, the lowest lag and the normalisation. The last one is cast straight to TCorrNorm,
        // so the table has to use the enumerators' numeric values.
        const bool c1 = c.head[0] != 0, c2 = c.head[1] != 0;
        TVec v1, v2, r;
        Generate(v1, int(c.head[2]), int(c.head[3]), c1);
        Generate(v2, int(c.head[4]), int(c.head[5]), c2);
        const int hi = int(c.head[6]), lo = int(c.head[7]);
        r.CrossCorr(v1, v2, hi, lo, static_cast<TCorrNorm>(int(c.head[8])));
        EXPECT_EQ(r.Length(), hi - lo + 1) << c.line;
        EXPECT_EQ(r.Complex(), c1 || c2) << c.line;
        ExpectAt(r, c, SumTolerance);
    }
}

TEST(Correlation, CrossCorrelationEdgesAndRefusals) {
    TVec v1, v2, r;
    SetVector(v1, {1, 2, 3});
    SetVector(v2, {4, 5});
    // One lag: lag 1 is 1·5 = 5; the unbiased form divides by its single product.
    r.CrossCorr(v1, v2, 1, 1, cnUnbiased);
    EXPECT_EQ(Stored(r), (Values{5}));
    // A lag without products gives 0 in every normalisation.
    r.CrossCorr(v1, v2, 9, 9, cnUnbiased);
    EXPECT_EQ(Stored(r), (Values{0}));
    // Lowest allowed lag: -Vec1.Length.
    r.CrossCorr(v1, v2, -2, -3, cnDefault);
    // The result starts at the lowest lag. At -3 the operands no longer overlap, giving 0; at -2
    // the single product is 3·4 = 12.
    EXPECT_EQ(Stored(r), (Values{0, 12}));
    // An empty operand gives an empty result, complex when either operand is.
    TVec empty;
    empty.Size(0, true);
    r.CrossCorr(v1, empty, 5, -1, cnBiased);
    EXPECT_EQ(r.Length(), 0);
    EXPECT_TRUE(r.Complex());
    ExpectRaises<EKorvaneInvalidArgument>([&] { v1.CrossCorr(v1, v2, 1, 0, cnDefault); },
                                          "TVec.CrossCorr: (Self = Vec1) or (Self = Vec2)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v2.CrossCorr(v1, v2, 1, 0, cnDefault); },
                                          "TVec.CrossCorr: (Self = Vec1) or (Self = Vec2)");
    // Three elements in v1 make -3 the lowest lag allowed, so -4 is refused. The next call has a
    // valid lowest lag and fails on the order of the two.
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.CrossCorr(v1, v2, 1, -4, cnDefault); },
                                          "TVec.CrossCorr: LoLag < -Vec1.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.CrossCorr(v1, v2, -1, 0, cnDefault); },
                                          "TVec.CrossCorr: HiLag < LoLag");
}

TEST(Correlation, CrossCorrelationBufferIsSizedAndReused) {
    TVec v1, v2, r, plain;
    Generate(v1, 1200, 5, false);
    Generate(v2, 900, 6, false);
    // The range from -1199 to 899 covers each lag at which signals of 1200 and 900 values overlap:
    // 1200 + 900 - 1 = 2099 of them.
    plain.CrossCorr(v1, v2, 899, -1199, cnBiased);
    TVecInt buffer;
    r.CrossCorr(v1, v2, 899, -1199, cnBiased, &buffer);
    EXPECT_EQ(buffer.IntPrecision(), prInt8);
    const int size = buffer.Length();
    EXPECT_GT(size, 0);
    // The second call finds the buffer already large enough and has to leave its length alone,
    // with the same result as the run without a buffer.
    r.CrossCorr(v1, v2, 899, -1199, cnBiased, &buffer);
    EXPECT_EQ(buffer.Length(), size);
    EXPECT_EQ(Stored(r), Stored(plain));
    // The autocorrelation is the cross-correlation of a signal with itself.
    TVec a;
    a.AutoCorrUnBiased(v1, 50, &buffer);
    r.CrossCorr(v1, v1, 49, 0, cnUnbiased, &buffer);
    // Fifty lags of the autocorrelation correspond to lags 0 to 49 of the cross-correlation. The
    // two may sum in different ways, so they are compared within a bound, not exactly.
    for (int k = 0; k < 50; ++k) EXPECT_NEAR(a.Values()[k], r.Values()[k], SumTolerance * 100) << k;
}

// ---------------------------------------------------------------------------------
// Hilbert transform

TEST(Hilbert, MatchesConjugatedAnalyticSignal) {
    for (const Case& c : Cases("hilbert")) {
        TVec x, y;
        Generate(x, int(c.head[0]), int(c.head[1]), false);
        y.Hilbert(x);
        EXPECT_TRUE(y.Complex());
        EXPECT_EQ(y.Length(), x.Length());
        ExpectAt(y, c, SumTolerance);
    }
}

TEST(Hilbert, CosineGivesMinusSineAndTheNyquistLineVanishes) {
    const double pi = 3.14159265358979323846;
    // An odd and an even length, because only an even one has a line at n/2. The cosine makes
    // three full periods in either, so it falls on a single line of the spectrum.
    for (const int n : {15, 16}) {
        TVec x, y;
        x.Size(n);
        for (int k = 0; k < n; ++k) x.Values()[k] = static_cast<TSample>(std::cos(2 * pi * 3 * k / n));
        y.Hilbert(x);
        for (int k = 0; k < n; ++k) {
            // The real part has to be the input itself, bit for bit, not a copy that went through
            // a transform and back.
            EXPECT_EQ(y.CValues()[k].Re, x.Values()[k]);
            EXPECT_NEAR(y.CValues()[k].Im, -std::sin(2 * pi * 3 * k / n), 10 * TPrecisionTraits::FftTolerance) << n;
        }
    }
    // (-1)^k lies wholly on the line at n/2: its transform is 0, not itself.
    TVec x, y;
    SetVector(x, {1, -1, 1, -1, 1, -1, 1, -1});
    y.Hilbert(x);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(y.CValues()[k].Im, 0, TPrecisionTraits::FftTolerance) << k;
}

TEST(Hilbert, RefusalsAndEmpty) {
    TVec x, y;
    SetVector(x, {1, 2}, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.Hilbert(x); }, "Vec.Complex = True");
    SetVector(x, {1, 2});
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Hilbert(x); }, "Self = Vec");
    // An empty input is no error, and the result still becomes complex.
    x.Size(0);
    y.Hilbert(x);
    EXPECT_EQ(y.Length(), 0);
    EXPECT_TRUE(y.Complex());
}

// ---------------------------------------------------------------------------------
// Differences

TEST(Difference, LaggedDifferencesOfRanges) {
    // The before values matter because Difference writes Len - Lag elements and leaves the rest.
    // In the second row that is two: 16 - 4 = 12 and 25 - 9 = 16 at elements 1 and 2, with 7 kept
    // around them. In the complex row the lag counts elements, so (2, 3) - (1, 1) gives (1, 2).
    struct {
        Values vec;
        bool complex;
        int vecIndex, index, len, lag;
        Values before, after;  // Self's stored values
    } const cases[] = {
        {{1, 4, 9, 16, 25}, false, 0, 0, -1, 1, {0, 0, 0, 0, 0}, {3, 5, 7, 9, 0}},
        {{1, 4, 9, 16, 25}, false, 1, 1, 4, 2, {7, 7, 7, 7, 7}, {7, 12, 16, 7, 7}},
        {{1, 4, 9, 16, 25}, false, 0, 0, 3, 3, {7, 7, 7}, {7, 7, 7}},  // Lag = Len: nothing
        {{1, 4, 9, 16, 25}, false, 0, 0, 3, 0, {7, 7, 7}, {0, 0, 0}},
        {{1, 1, 2, 3, 4, 6}, true, 0, 0, 3, 1, {0, 0, 0, 0, 0, 0}, {1, 2, 2, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        TVec vec, self;
        SetVector(vec, c.vec, c.complex);
        SetVector(self, c.before, c.complex);
        self.Difference(vec, c.vecIndex, c.index, c.len, c.lag);
        EXPECT_EQ(Stored(self), c.after);
    }
}

TEST(Difference, Refusals) {
    TVec vec, self;
    SetVector(vec, {1, 2, 3});
    SetVector(self, {0, 0, 0}, true);
    // With the optional checks off, the mismatch of real and complex data must still be refused.
    self.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Difference(vec, 0, 0, 3, 1); }, "Complex <> Vec.Complex");
    SetVector(self, {0, 0, 0});
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Difference(vec, 0, 0, 2, -1); }, "Lag < 0");
    self.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { vec.Difference(vec, 0, 0, 3, 1); },
                                          "Invalid params: X is equal to Self");
    ExpectRaises<EKorvaneRangeError>([&] { self.Difference(vec, 1, 0, 3, 1); },
                                     "X params out of range: xIndex: 1, Len: 3,X.Length: 3");
    // Without the checks Vec may be Self, also with overlapping ranges.
    SetVector(vec, {1, 4, 9, 16});
    vec.SetConditionCheck(false);
    vec.Difference(vec, 0, 1, 3, 1);
    // The differences 4 - 1 and 9 - 4 go to elements 1 and 2. Writing the 3 first and then reading
    // it back would give 9 - 3 = 6, so the 5 shows that the old value of element 1 was used.
    EXPECT_EQ(Stored(vec), (Values{1, 3, 5, 16}));
}

// ---------------------------------------------------------------------------------
// Running sums, sums of squares and ranges

TEST(CumSum, MatchesNumpyInPlaceAndFromAVector) {
    for (const Case& c : Cases("cumsum")) {
        const bool complex = c.head[0] != 0;
        TVec x, y;
        Generate(x, int(c.head[1]), int(c.head[2]), complex);
        // Three real values of old content, so the call has to replace length, kind and data.
        SetVector(y, {9, 9, 9});
        EXPECT_EQ(&y.CumSum(x), &y);
        EXPECT_EQ(y.Length(), x.Length()) << c.line;
        EXPECT_EQ(y.Complex(), complex) << c.line;
        ExpectAt(y, c, 0);  // multiples of 1/32: exact
        // The in-place form comes last because it overwrites x, the input of the form above.
        EXPECT_EQ(&x.CumSum(), &x);
        ExpectAt(x, c, 0);
    }
    TVec x;
    SetVector(x, {1, 2, 3});
    // The form with an argument refuses the vector itself; summing in place has its own form
    // without one. The refusal has to come before any change to x.
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.CumSum(x); }, "Invalid params: X is equal to Self");
    EXPECT_EQ(Stored(x), (Values{1, 2, 3}));
    x.Size(0, true);
    x.CumSum();
    EXPECT_EQ(x.Length(), 0);
}

TEST(SumOfSquaresAndRange, MatchNumpy) {
    const auto rows = ReadOracleTable("numeric/vector/convolution_correlation_reference.txt");
    int seen = 0;
    for (const auto& row : rows) {
        if (row.words.size() != 1 || (row.words[0] != "sumsq" && row.words[0] != "range")) continue;
        ++seen;
        const Values& v = row.values;
        // The two kinds of row differ in layout: sumsq starts with a complex flag, which shifts
        // length, seed, index and count by one place. The expected value is last in both.
        const bool sumsq = row.words[0] == "sumsq";
        const bool complex = sumsq && v[0] != 0;
        const int n = int(v[sumsq ? 1 : 0]), seed = int(v[sumsq ? 2 : 1]);
        const int index = int(v[sumsq ? 3 : 2]), len = int(v[sumsq ? 4 : 3]);
        const double expected = v.back();
        TVec x;
        Generate(x, n, seed, complex);
        // Index 0 with Len = -1 means the whole vector, so such rows also check the forms without
        // a range.
        const bool whole = index == 0 && len == -1;
        if (sumsq) {
            EXPECT_TRUE(OracleClose(x.SumOfSquares(index, len), expected, 8 * TPrecisionTraits::Epsilon)) << row.line;
            if (whole) {
                EXPECT_TRUE(OracleClose(x.SumOfSquares(), expected, 8 * TPrecisionTraits::Epsilon)) << row.line;
            }
        } else {
            // Differences of multiples of 1/32: exact.
            EXPECT_EQ(x.Range(index, len), expected) << row.line;
            // A range can't be negative, so a call that leaves out unwritten can't pass by chance.
            double out = -1;
            x.Range(out, index, len);
            EXPECT_EQ(out, expected) << row.line;
            if (whole) {
                EXPECT_EQ(x.Range(), expected) << row.line;
            }
        }
    }
    // Rows are picked by tag, so a lost or misspelled one would go unnoticed without this count.
    // It has to change together with the table.
    EXPECT_EQ(seen, 8);
}

TEST(SumOfSquaresAndRange, EmptyComplexAndRangeChecks) {
    TVec x;
    x.Size(0);
    EXPECT_EQ(x.Range(), 0);
    // The square of NormL2, which is NaN for no values.
    EXPECT_TRUE(std::isnan(x.SumOfSquares()));
    SetVector(x, {4, -1, 7});
    EXPECT_EQ(x.Range(1, 0), 0);
    EXPECT_TRUE(std::isnan(x.SumOfSquares(1, 0)));
    // The rest from element 1 is -1 and 7, so the range is 7 - (-1) = 8. An empty range gives 0,
    // while the sum of squares of no values is NaN.
    EXPECT_EQ(x.Range(1, -1), 8);
    ExpectRaises<EKorvaneRangeError>([&] { x.Range(2, 2); }, "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<EKorvaneRangeError>([&] { x.SumOfSquares(-1, 2); },
                                     "Self params out of range: Index: -1, Len: 2,Length: 3");
    // Complex data are refused whatever ConditionCheck says, also when empty.
    x.Size(0, true);
    x.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Range(); }, "Complex = True");
    double out = 0;
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Range(out, 0, 0); }, "Complex = True");
    SetVector(x, {3, 4}, true);
    // Unlike Range, the sum of squares accepts complex data and adds both parts: 9 + 16 = 25.
    EXPECT_EQ(x.SumOfSquares(), 25);
}

// ---------------------------------------------------------------------------------
// Skewness and kurtosis

TEST(Moments, MatchScipyBiasCorrected) {
    const auto rows = ReadOracleTable("numeric/vector/convolution_correlation_reference.txt");
    int seen = 0;
    for (const auto& row : rows) {
        if (row.words.size() != 1 || row.words[0] != "moments") continue;
        ++seen;
        TVec x;
        Generate(x, int(row.values[0]), int(row.values[1]), false);
        // Mean and deviation come from the table, since both methods take them as arguments. The
        // expected skewness and kurtosis follow them in the row.
        const TSample mean = static_cast<TSample>(row.values[2]), sd = static_cast<TSample>(row.values[3]);
        EXPECT_TRUE(OracleClose(x.Skewness(mean, sd), row.values[4], 1e3 * TPrecisionTraits::Tolerance)) << row.line;
        EXPECT_TRUE(OracleClose(x.Kurtosis(mean, sd), row.values[5], 1e3 * TPrecisionTraits::Tolerance)) << row.line;
    }
    EXPECT_GT(seen, 0);
}

// S is the sum of the standardized powers as the vector's Sum forms it; the result is
// S·n/((n−1)(n−2)) and (S·n(n+1)/(n−1) − 3(n−1)²)/((n−2)(n−3)) in that order.
TEST(Moments, TheSumOfTheStandardizedPowersIsTheVectorsSum) {
    for (const int n : {7, 500, 4321}) {
        SCOPED_TRACE(n);
        TVec x, z;
        Generate(x, n, 5, false);
        const TSample mean = x.Mean(), sd = x.StdDev();
        // z holds (x - mean) / sd, which IntPower then cubes in place. It has to be normalised
        // again before the kurtosis, where squaring twice gives the fourth power.
        z.Normalize(x, mean, sd);
        z.IntPower(3);
        const double m = n;
        // The sum is widened to double before scaling and rounded to TSample once at the end. The
        // comparison is exact, so a change in the order of these factors can make it fail.
        EXPECT_EQ(x.Skewness(mean, sd), static_cast<TSample>(double(z.Sum()) * m / ((m - 1) * (m - 2))));
        z.Normalize(x, mean, sd);
        z.Sqr();
        z.Sqr();
        EXPECT_EQ(x.Kurtosis(mean, sd),
                  static_cast<TSample>((double(z.Sum()) * m * (m + 1) / (m - 1) - 3 * (m - 1) * (m - 1)) /
                                       ((m - 2) * (m - 3))));
    }
}

TEST(Moments, SmallCountsZeroDeviationAndRanges) {
    TVec x;
    SetVector(x, {1, 2, 3});
    EXPECT_EQ(x.Skewness(2, 1), 0);
    SetVector(x, {0, 0, 3});
    // The deviations -1, -1 and 2 over √3 have cubes that add up to 6 / (3√3). Times 3 / (2·1)
    // this is √3.
    EXPECT_NEAR(x.Skewness(1, std::sqrt(TSample(3))), std::sqrt(3.0), 10 * TPrecisionTraits::Epsilon);
    // The kurtosis formula divides by n - 3 and the skewness formula by n - 2, so three values and
    // two values respectively are too few, and the result is NaN, not an error.
    EXPECT_TRUE(std::isnan(x.Kurtosis(1, 1)));  // three values
    SetVector(x, {1, 2});
    EXPECT_TRUE(std::isnan(x.Skewness(0, 1)));
    SetVector(x, {1, 5, 2, 8});
    // A deviation of 0 gives INF, and a negative zero has to give the same sign. A NaN deviation
    // is passed on as NaN.
    EXPECT_EQ(x.Kurtosis(4, 0), INF);
    EXPECT_EQ(x.Kurtosis(4, -TSample(0)), INF);
    EXPECT_EQ(x.Skewness(4, 0), INF);
    EXPECT_TRUE(std::isnan(x.Skewness(4, NaN)));
    // Index 1 with Len = -1 leaves three values, so the minimum of four applies to the selected
    // range and not to the length of the vector.
    EXPECT_TRUE(std::isnan(x.Kurtosis(4, -1, 1, -1)));  // the last three
    // The range form over (5, 2, 8) equals the whole form over the same values.
    TVec y;
    SetVector(y, {5, 2, 8});
    EXPECT_EQ(x.Skewness(5, 3, 1, -1), y.Skewness(5, 3));
    ExpectRaises<EKorvaneRangeError>([&] { x.Skewness(0, 1, 2, 3); }, "Self params out of range: Index: 2, Len: 3,Length: 4");
}

TEST(Moments, ComplexDataRefusedAlways) {
    TVec x;
    // The vector is empty and its checks are off, so the refusal rests on the complex flag alone
    // and has to come before any shortcut for too few values.
    x.Size(0, true);
    x.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Skewness(0, 1); }, "TKorvane.Skewness: Complex vector is not allowed");
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.Kurtosis(0, 1, 0, 0); },
                                          "TKorvane.Kurtosis: Complex vector is not allowed");
}

}  // namespace test_convolution
}  // namespace
