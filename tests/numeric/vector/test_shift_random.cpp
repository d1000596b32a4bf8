// Reversal, rotation, shifting, down- and up-sampling of vectors and ranges, and the
// seeded random fills: exact values, argument checks, the generator's documented first
// values (tools/numeric/vector/convolution_correlation_reference.py), repeatability and a Kolmogorov–Smirnov check
// against the distributions' CDFs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/random.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "platform/random.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_shift_random {

namespace {

using Values = std::vector<double>;

// A complex vector reads back as interleaved real and imaginary parts, so n complex elements
// compare against 2n doubles.
Values Stored(const TKorvane& v) { return StoredValues(v); }


}  // namespace

// ---------------------------------------------------------------------------------
// Reversal

TEST(Reverse, WholeVectors) {
    TVec v;
    SetVector(v, {1, 2, 3, 4, 5});
    v.Reverse();
    EXPECT_EQ(Stored(v), (Values{5, 4, 3, 2, 1}));
    // Four stored values marked complex are two elements, (1,2) and (3,4). Reversal swaps the
    // elements and keeps each pair's real part first, hence 3, 4, 1, 2 and not 4, 3, 2, 1.
    SetVector(v, {1, 2, 3, 4}, true);
    v.Reverse();
    EXPECT_EQ(Stored(v), (Values{3, 4, 1, 2}));
    TVec src, dst;
    SetVector(src, {1, 2, 3, 4, 5, 6}, true);
    // The target starts real with one element, so the call below has to take over both the length
    // and the complex kind of the source.
    SetVector(dst, {9});
    dst.Reverse(src);
    EXPECT_TRUE(dst.Complex());
    EXPECT_EQ(Stored(dst), (Values{5, 6, 3, 4, 1, 2}));
    // Turning the condition checks off does not lift the ban on reversing a whole vector from
    // itself. The range form further down does allow it without checks.
    dst.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Reverse(dst); }, "Self = Vec");
    TVec empty;
    empty.Reverse();
    EXPECT_EQ(empty.Length(), 0);
}

TEST(Reverse, Ranges) {
    TVec v;
    SetVector(v, {1, 2, 3, 4, 5, 6});
    // The arguments are start and length: elements 1 to 4 turn round while the first and last stay
    // put.
    v.Reverse(1, 4);
    EXPECT_EQ(Stored(v), (Values{1, 5, 4, 3, 2, 6}));
    // A length of -1 runs to the end of the vector: from index 2 the elements 4, 3, 2, 6 become 6,
    // 2, 3, 4.
    v.Reverse(2, -1);
    EXPECT_EQ(Stored(v), (Values{1, 5, 6, 2, 3, 4}));
    // Real into a complex range: zero imaginary parts.
    TVec c, r;
    SetVector(c, {7, 7, 7, 7, 7, 7}, true);
    SetVector(r, {1, 2, 3});
    c.Reverse(r, 1, 1, 2);
    EXPECT_EQ(Stored(c), (Values{7, 7, 3, 0, 2, 0}));
    TVec real;
    SetVector(real, {0, 0, 0});
    // The mix of kinds is refused even with checks off, because a real target has no room for
    // imaginary parts.
    real.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.Reverse(c, 0, 0, 2); }, "not Complex and Vec.Complex");
    real.SetConditionCheck(true);
    // Index 1 plus length 3 reaches 4, one past the end of the three elements.
    ExpectRaises<EKorvaneRangeError>([&] { real.Reverse(1, 3); }, "Self params out of range: Index: 1, Len: 3,Length: 3");
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.Reverse(real, 0, 0, 2); }, "Invalid params: X is equal to Self");
    // Without the checks a range may be reversed from an overlapping range of Self.
    TVec s;
    SetVector(s, {1, 2, 3, 4, 5});
    s.SetConditionCheck(false);
    // Source start 0, target start 1, length 4: the elements 1, 2, 3, 4 land reversed on positions
    // 1 to 4. Each source value must be read before the overlapping write reaches it, or the
    // result would repeat values wrongly.
    s.Reverse(s, 0, 1, 4);
    EXPECT_EQ(Stored(s), (Values{1, 4, 3, 2, 1}));
}

// ---------------------------------------------------------------------------------
// Rotation

TEST(Rotate, WholeVectorInPlaceAndFromSource) {
    // Positive offsets move elements towards higher indexes, and the offset counts modulo the
    // length 4. So 5 acts as 1 and -6 as -2; INT_MIN is a multiple of 4 and changes nothing, while
    // INT_MAX leaves remainder 3, the same as one step to the left. The two extremes also catch
    // code that negates or adds to the offset without regard to overflow.
    const struct {
        int offset;
        Values expected;
    } cases[] = {{1, {4, 1, 2, 3}}, {-1, {2, 3, 4, 1}}, {4, {1, 2, 3, 4}}, {-4, {1, 2, 3, 4}},
                 {5, {4, 1, 2, 3}}, {-6, {3, 4, 1, 2}}, {0, {1, 2, 3, 4}},   {INT_MIN, {1, 2, 3, 4}},
                 {INT_MAX, {2, 3, 4, 1}}};
    for (const auto& c : cases) {
        TVec v;
        SetVector(v, {1, 2, 3, 4});
        v.Rotate(c.offset);
        EXPECT_EQ(Stored(v), c.expected) << c.offset;
        TVec src, dst;
        SetVector(src, {1, 2, 3, 4});
        dst.Rotate(src, c.offset);
        EXPECT_EQ(Stored(dst), c.expected) << c.offset;
    }
    TVec src, dst;
    SetVector(src, {1, 2, 3, 4}, true);
    // The source holds two complex elements, so -5 reduces to a single step and swaps the pairs.
    dst.Rotate(src, -5);
    EXPECT_EQ(Stored(dst), (Values{3, 4, 1, 2}));
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Rotate(dst, 1); }, "Rotate: Self = Src");
    dst.SetConditionCheck(false);
    // Unlike the whole-vector Reverse, rotating a vector from itself is allowed once the checks
    // are off. One step on two elements swaps them back.
    dst.Rotate(dst, 1);
    EXPECT_EQ(Stored(dst), (Values{1, 2, 3, 4}));
}

TEST(Rotate, Ranges) {
    TVec v;
    SetVector(v, {0, 1, 2, 3, 4, 5, 6});
    v.Rotate(2, 1, 5);  // (1 2 3 4 5) -> (4 5 1 2 3)
    EXPECT_EQ(Stored(v), (Values{0, 4, 5, 1, 2, 3, 6}));
    v.Rotate(-7, 1, 5);  // -7 mod 5 = -2 -> 3
    EXPECT_EQ(Stored(v), (Values{0, 1, 2, 3, 4, 5, 6}));
    TVec dst, src;
    // Parentheses matter here: this is twelve nines, or six complex elements, whereas braces would
    // give the two values 12 and 9.
    SetVector(dst, Values(12, 9), true);
    SetVector(src, {1, 2, 3, 4});
    dst.Rotate(src, 1, 1, 1, 3);  // (2 3 4) -> (4 2 3), as complex
    EXPECT_EQ(Stored(dst), (Values{9, 9, 4, 0, 2, 0, 3, 0, 9, 9, 9, 9}));
    dst.Rotate(src, 3, 0, 0, 3);  // r = 0: a copy
    // The fourth element still holds the 3 written by the call before, which shows that the copy
    // stops after three elements.
    EXPECT_EQ(Stored(dst), (Values{1, 0, 2, 0, 3, 0, 3, 0, 9, 9, 9, 9}));
    TVec real;
    SetVector(real, {0, 0, 0});
    real.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.Rotate(dst, 1, 0, 0, 2); },
                                          "TDenseKorvane.Rotate: Vec is Complex, but Self is not complex");
    real.Rotate(dst, 1, 0, 0, 0);  // Len = 0 ends before the test
}

// ---------------------------------------------------------------------------------
// Shifting

TEST(Shift, InPlaceAndFromSource) {
    // Shifting in place drops what leaves the range, and the vacated positions keep their old
    // values. With offset 2 on the range 2, 3, 4 only the 2 moves, giving 2, 3, 2. An offset at
    // least as large as the range leaves it unchanged, including INT_MIN, whose magnitude does not
    // fit in an int.
    const struct {
        int offset, index, len;
        Values expected;
    } inPlace[] = {{1, 0, -1, {1, 1, 2, 3}}, {-1, 0, -1, {2, 3, 4, 4}}, {2, 1, 3, {1, 2, 3, 2}},
                   {4, 0, -1, {1, 2, 3, 4}},  {-5, 0, -1, {1, 2, 3, 4}}, {INT_MIN, 0, 4, {1, 2, 3, 4}}};
    for (const auto& c : inPlace) {
        TVec v;
        SetVector(v, {1, 2, 3, 4});
        v.Shift(c.offset, c.index, c.len);
        EXPECT_EQ(Stored(v), c.expected) << c.offset;
    }
    // The source range is cut out first and then shifted within the target range. In the second
    // case the elements 2, 3, 4 move one to the left, so 2 drops out and 3, 4 land on positions 0
    // and 1. An offset equal to the length writes nothing.
    const struct {
        int offset, vecIndex, index, len;
        Values expected;
    } fromVec[] = {{2, 0, 0, 4, {0, 0, 1, 2}}, {-1, 1, 0, 3, {3, 4, 0, 0}}, {0, 0, 1, 3, {0, 1, 2, 3}},
                   {3, 0, 0, 3, {0, 0, 0, 0}}};
    for (const auto& c : fromVec) {
        TVec v, src;
        SetVector(v, {0, 0, 0, 0});
        SetVector(src, {1, 2, 3, 4});
        v.Shift(src, c.offset, c.vecIndex, c.index, c.len);
        EXPECT_EQ(Stored(v), c.expected) << c.offset;
    }
    TVec c, r;
    SetVector(c, {0, 0, 0, 0}, true);
    SetVector(r, {5, 6});
    // The 5 moves to element 1 with a zero imaginary part, and the 6 would fall beyond the
    // two-element range, so it is dropped.
    c.Shift(r, 1, 0, 0, 2);
    EXPECT_EQ(Stored(c), (Values{0, 0, 5, 0}));
    TVec real;
    SetVector(real, {0, 0});
    real.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.Shift(c, 1, 0, 0, 2); },
                                          "TDenseKorvane.Shift: Vec is Complex, but Self is not complex");
}

// ---------------------------------------------------------------------------------
// Down- and up-sampling

TEST(Resample, DownSample) {
    TVec src, dst;
    src.Size(10);
    for (int i = 0; i < 10; ++i) src.Values()[i] = TSample(i * 10);
    // The picked indexes are Phase, Phase + Factor and so on while they stay below the length: 1,
    // 4, 7 out of ten.
    dst.DownSample(src, 3, 1);
    EXPECT_EQ(Stored(dst), (Values{10, 40, 70}));
    dst.DownSample(src, 3, 2);
    EXPECT_EQ(Stored(dst), (Values{20, 50, 80}));
    dst.DownSample(src, 1, 0);
    EXPECT_EQ(dst.Length(), 10);
    TVec c;
    SetVector(c, {1, 2, 3, 4, 5, 6}, true);
    // Sampling counts complex elements, not stored values, so factor 2 with phase 1 picks the pair
    // (3,4) out of three elements.
    dst.DownSample(c, 2, 1);
    EXPECT_TRUE(dst.Complex());
    EXPECT_EQ(Stored(dst), (Values{3, 4}));
    // Checked always, in this order.
    dst.SetConditionCheck(false);
    // This call breaks two rules at once, and the message shows that the phase is tested before
    // the aliasing. The call with factor 0 and phase -1 fixes the order of those two tests in the
    // same way.
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.DownSample(dst, 3, 3); }, "Phase >= Factor");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.DownSample(dst, 3, 1); }, "Self = Src");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.DownSample(src, 0, -1); }, "Factor < 1");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.DownSample(src, 2, -1); }, "Phase < 0");
}

TEST(Resample, UpSample) {
    TVec src, dst;
    SetVector(src, {1, 2});
    // The result has length times factor elements, and source element i goes to i * 3 + 1, here
    // positions 1 and 4; the rest are zero.
    dst.UpSample(src, 3, 1);
    EXPECT_EQ(Stored(dst), (Values{0, 1, 0, 0, 2, 0}));
    TVec c;
    SetVector(c, {1, 2, 3, 4}, true);
    dst.UpSample(c, 2, 0);
    EXPECT_EQ(Stored(dst), (Values{1, 2, 0, 0, 3, 4, 0, 0}));
    // Aliasing is reported before the phase here, the opposite order to DownSample, and only while
    // the checks are on.
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.UpSample(dst, 3, 3); }, "Self = Src");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.UpSample(src, 3, 3); }, "Phase >= Factor");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.UpSample(src, 0, -1); }, "Factor < 1");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.UpSample(src, 2, -1); }, "Phase < 0");
    // Without the checks Self may be its own source.
    TVec self;
    SetVector(self, {1, 2});
    self.SetConditionCheck(false);
    // The vector grows from two to four elements while being its own source, so the old values
    // have to survive the resize and the zero fill.
    self.UpSample(self, 2, 1);
    EXPECT_EQ(Stored(self), (Values{0, 1, 0, 2}));
}

// ---------------------------------------------------------------------------------
// Random values

namespace {

// Kolmogorov–Smirnov statistic of the values against a CDF.
template <class Cdf>
double KsStatistic(std::vector<double> x, Cdf F) {
    // The i-th smallest value is where the empirical distribution steps from i/n to (i+1)/n, so
    // the values must be in order. The parameter is a copy, which leaves the caller's data
    // unsorted.
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double d = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double f = F(x[i]);
        // Both sides of the step are compared, since the largest gap can lie just before or just
        // at a value. With n = 4, i = 1 and f = 0.6 the gaps are 0.35 and -0.1, so 0.35 counts. As
        // n is a double, i / n is not an integer division.
        d = std::max({d, f - i / n, (i + 1) / n - f});
    }
    return d;
}

// Using erfc instead of 1 + erf avoids cancellation in the lower tail; at z = 0 it gives 0.5.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

}  // namespace

TEST(Random, FirstValuesFollowTheDocumentedGenerator) {
    int seen = 0;
    for (const auto& row : ReadOracleTable("numeric/vector/convolution_correlation_reference.txt")) {
        // The table also serves other tests, so rows of a different kind are skipped here.
        if (row.words.size() != 1 || (row.words[0] != "uniform" && row.words[0] != "gauss")) continue;
        ++seen;
        // A row holds the seed, the two distribution parameters and then the expected values,
        // which is why the vector is three shorter than the row.
        const Values& v = row.values;
        const uint32_t seed = static_cast<uint32_t>(v[0]);
        TVec x;
        x.Size(static_cast<int>(v.size()) - 3);
        if (row.words[0] == "uniform")
            x.RandUniform(seed, v[1], v[2]);
        else
            x.RandGauss(seed, v[1], v[2]);
        for (int i = 0; i < x.Length(); ++i)
            EXPECT_TRUE(OracleClose(x.Values()[i], v[3 + i], 4 * std::numeric_limits<double>::epsilon()))
                << "line " << row.line << " value " << i << ": " << x.Values()[i] << " vs " << v[3 + i];
    }
    // Counting the rows keeps the test from passing with nothing compared if the table loses them
    // or their keywords change.
    EXPECT_EQ(seen, 5);
}

TEST(Random, SeededFillsRepeatAndContinue) {
    TVec a, b;
    a.Size(257, true);
    b.Size(257, true);
    a.RandUniform(77, -3, 5);
    b.RandUniform(77, -3, 5);
    EXPECT_EQ(Stored(a), Stored(b));
    a.RandGauss(78, 1, 2);
    b.RandGauss(78, 1, 2);
    EXPECT_EQ(Stored(a), Stored(b));
    b.RandGauss(79, 1, 2);
    EXPECT_NE(Stored(a), Stored(b));
    // The seed word is the whole state: two fills continue one sequence, and a float
    // fill holds the double values rounded.
    for (const bool gauss : {false, true}) {
        std::vector<double> whole(100), parts(100);
        std::vector<float> single(100);
        uint32_t s1 = 4242, s2 = 4242, s3 = 4242;
        // The destination is a generic parameter because the same fill runs on double and on float
        // arrays.
        auto fill = [&](auto* dst, int n, uint32_t* seed) {
            if (gauss)
                kernels::RandGauss(dst, n, 2.0, 3.0, seed);
            else
                kernels::RandUniform(dst, n, 2.0, 3.0, seed);
        };
        fill(whole.data(), 100, &s1);
        // The second part starts from the seed word that the first left behind. The odd split of
        // 37 and 63 would expose a Gaussian fill that produces values in pairs and loses the spare
        // one between calls.
        fill(parts.data(), 37, &s2);
        fill(parts.data() + 37, 63, &s2);
        fill(single.data(), 100, &s3);
        EXPECT_EQ(whole, parts);
        EXPECT_EQ(s1, s2);
        for (int i = 0; i < 100; ++i) EXPECT_EQ(single[i], static_cast<float>(whole[i])) << i;
    }
}

TEST(Random, ValuesFollowTheirDistribution) {
    const int n = 20000;
    // Loose: the 0.1% critical value of the statistic.
    const double critical = 1.95 / std::sqrt(double(n));
    for (const uint32_t seed : {1u, 99u, 123456789u}) {
        TVec x;
        x.Size(n / 2, true);  // both parts of each element are drawn
        x.RandUniform(seed, -2, 6);
        const Values u = Stored(x);
        ASSERT_EQ(int(u.size()), n);
        EXPECT_TRUE(std::all_of(u.begin(), u.end(), [](double v) { return v >= -2 && v <= 6; }));
        // For the range -2 to 6 the distribution function is (v + 2) / 8, so v = 2 maps to 0.5;
        // the clamp covers values rounded onto or past a bound.
        EXPECT_LT(KsStatistic(u, [](double v) { return std::clamp((v + 2) / 8, 0.0, 1.0); }), critical) << seed;
        x.RandGauss(seed, -1.5, 0.5);
        // The second parameter is the mean and the third the standard deviation, so (v + 1.5) /
        // 0.5 brings the values to the standard normal.
        EXPECT_LT(KsStatistic(Stored(x), [](double v) { return NormalCdf((v + 1.5) / 0.5); }), critical) << seed;
    }
    // The parameterless forms: (-1, 1) and (0, 1) from automatic seeds. The runtime
    // generator is seeded here so the check is repeatable instead of failing one run in
    // a thousand.
    const uint32_t saved = RandSeed();
    SetRandSeed(20261214);
    TVec x;
    x.Size(n);
    x.RandUniform();
    EXPECT_LT(KsStatistic(Stored(x), [](double v) { return std::clamp((v + 1) / 2, 0.0, 1.0); }), critical);
    const Values first = Stored(x);
    x.RandUniform();
    EXPECT_NE(Stored(x), first);  // a fresh seed each time
    x.RandGauss();
    EXPECT_LT(KsStatistic(Stored(x), NormalCdf), critical);
    // The generator state is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    SetRandSeed(saved);
    // Matrices are filled element by element like vectors.
    TRix m;
    m.Size(40, 50);
    m.RandGauss(5u, 10, 2);
    // The matrix has 40 * 50 = 2000 values, so the bound is recomputed for that count: about 0.044
    // instead of 0.014.
    EXPECT_LT(KsStatistic(Stored(m), [](double v) { return NormalCdf((v - 10) / 2); }), 1.95 / std::sqrt(2000.0));
}

TEST(Random, AutomaticSeedsComeFromTheRuntimeGenerator) {
    // The automatic forms draw their seed from the runtime's generator, so its seed makes
    // them repeatable.
    const uint32_t saved = RandSeed();
    SetRandSeed(20261213);
    // This repeats the draw that the automatic forms make. If they change how they take their
    // seed, this line has to follow.
    const uint32_t seed = static_cast<uint32_t>(Random(2147483647));
    // A zero seed is refused by the seeded fills, so the chosen runtime seed must not lead to one.
    ASSERT_NE(seed, 0u);
    TVec a, b;
    a.Size(64);
    b.Size(64);
    a.RandUniform(seed, 2, 3);
    // Drawing the seed above advanced the generator, so it is set back before each automatic fill.
    SetRandSeed(20261213);
    b.RandUniform(2, 3);
    EXPECT_EQ(Stored(a), Stored(b));
    SetRandSeed(20261213);
    b.RandGauss(1, 4);
    a.RandGauss(seed, 1, 4);
    EXPECT_EQ(Stored(a), Stored(b));
    SetRandSeed(saved);
}

TEST(Random, ZeroSeedRefusedUnlessEmpty) {
    TVec x;
    x.Size(3);
    ExpectRaises<EKorvaneException>([&] { x.RandGauss(0, 0, 1); }, "Seed = 0");
    ExpectRaises<EKorvaneException>([&] { x.RandUniform(0, 0, 1); }, "Seed = 0");
    TVec empty;
    // With no elements to fill, a zero seed is accepted and the vector stays empty.
    empty.RandGauss(0, 0, 1);
    empty.RandUniform(0, 0, 1);
    EXPECT_EQ(empty.Length(), 0);
}

}  // namespace test_shift_random
}  // namespace
