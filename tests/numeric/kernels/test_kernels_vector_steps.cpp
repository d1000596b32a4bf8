/*
 * Exercises array kernels on short vectors whose results can be worked out by hand, and compares
 * them exactly, without a tolerance. Many steps work on the buffer the previous step left behind,
 * so reordering or removing a call changes the values expected after it. Destinations are often
 * longer than the length passed or prefilled with a marker, which exposes writes past the end and
 * elements never written. Refused arguments are checked through the returned status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/kernels/vector_steps.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_vector_steps {

using namespace kernels;

namespace {

using R = std::vector<TSample>;
using C = std::vector<TCplx>;

bool Same(const C& a, const C& b) {
    // Unequal lengths end the comparison here, so the loop never reads b past its end.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace

TEST(KernelVectorSteps, InPlaceArithmetic) {
    R a{1, 2, 3, -4, 5};
    ASSERT_EQ(Add(R{10, 20, 30, 40, 50}.data(), a.data(), 5), StsNoErr);
    EXPECT_EQ(a, (R{11, 22, 33, 36, 55}));
    ASSERT_EQ(Mul(R{2, 0.5, -1, 0, 1}.data(), a.data(), 5), StsNoErr);
    EXPECT_EQ(a, (R{22, 11, -33, 0, 55}));
    // The length is 4 of 5, so the last element has to stay 55. The expected -0.0 compares equal
    // to 0, so the sign of that zero is not checked.
    ASSERT_EQ(MulC<TSample>(-2, a.data(), 4), StsNoErr);
    EXPECT_EQ(a, (R{-44, -22, 66, -0.0, 55}));

    C z{{1, 2}, {3, -1}};
    ASSERT_EQ(Add(C{{1, 1}, {-3, 1}}.data(), z.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(z, C{{2, 3}, {0, 0}}));
    z = {{1, 2}, {3, -1}};
    ASSERT_EQ(Mul(C{{0, 1}, {2, 2}}.data(), z.data(), 2), StsNoErr);  // (1+2i)i, (3−i)(2+2i)
    EXPECT_TRUE(Same(z, C{{-2, 1}, {8, 4}}));
    // Multiplying by -i turns (a, b) into (b, -a): (-2, 1) becomes (1, 2) and (8, 4) becomes (4,
    // -8).
    ASSERT_EQ(MulC<TCplx>(TCplx(0, -1), z.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(z, C{{1, 2}, {4, -8}}));
    ASSERT_EQ(Conj(z.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(z, C{{1, -2}, {4, 8}}));
    // Only two of the three elements are written; the trailing (9, 9) shows that the reversal
    // stays within the given length.
    C flipped(3, TCplx(9, 9));
    ASSERT_EQ(ConjFlip(C{{1, 2}, {3, -4}}.data(), flipped.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(flipped, C{{3, 4}, {1, -2}, {9, 9}}));
    EXPECT_EQ(ConjFlip(z.data(), flipped.data(), -1), StsSizeErr);
}

TEST(KernelVectorSteps, FillAndCopy) {
    R a(6, 9);
    ASSERT_EQ(Set<TSample>(2.5, a.data() + 1, 3), StsNoErr);
    EXPECT_EQ(a, (R{9, 2.5, 2.5, 2.5, 9, 9}));
    ASSERT_EQ(Zero(a.data() + 3, 2), StsNoErr);
    EXPECT_EQ(a, (R{9, 2.5, 2.5, 0, 0, 9}));
    R m{1, 2, 3, 4, 5, 6};
    // A plain ascending copy would reread elements it had already overwritten and give 1 2 1 2 1
    // 2.
    ASSERT_EQ(Move(m.data(), m.data() + 2, 4), StsNoErr);  // overlapping forward
    EXPECT_EQ(m, (R{1, 2, 1, 2, 3, 4}));
    // Here a descending copy would be the wrong one, giving 3 4 3 4 3 4.
    ASSERT_EQ(Move(m.data() + 2, m.data(), 4), StsNoErr);  // overlapping backward
    EXPECT_EQ(m, (R{1, 2, 3, 4, 3, 4}));
    C src{{1, 2}, {3, 4}}, dst(2, TCplx(0, 0));
    ASSERT_EQ(Copy(src.data(), dst.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(dst, src));
    ASSERT_EQ(Set<TCplx>(TCplx(1, -1), dst.data(), 2), StsNoErr);
    EXPECT_TRUE(Same(dst, C{{1, -1}, {1, -1}}));
}

TEST(KernelVectorSteps, Reductions) {
    R a;
    for (int i = 1; i <= 11; ++i) a.push_back(static_cast<TSample>(i));
    TSample s = -1, mx = -1, dp = -1;
    ASSERT_EQ(Sum(a.data(), 11, &s), StsNoErr);
    EXPECT_EQ(s, 66);
    // An empty sum is a valid 0 and must overwrite the 66 from before, whereas the maximum of no
    // elements has no value and is refused below.
    ASSERT_EQ(Sum(a.data(), 0, &s), StsNoErr);
    EXPECT_EQ(s, 0);
    ASSERT_EQ(Max(R{-3, 7, 2, 7, -9}.data(), 5, &mx), StsNoErr);
    EXPECT_EQ(mx, 7);
    // The NaN stands between ordinary numbers, so a maximum built on plain comparisons could drop
    // it and return 2.
    ASSERT_EQ(Max(R{-3, NaN, 2}.data(), 3, &mx), StsNoErr);
    EXPECT_TRUE(std::isnan(mx));
    EXPECT_EQ(Max(a.data(), 0, &mx), StsSizeErr);
    ASSERT_EQ(DotProd(a.data(), a.data(), 11, &dp), StsNoErr);
    EXPECT_EQ(dp, 506);  // Σ i² for 1 .. 11

    C z{{1, 2}, {3, 4}, {-1, 0.5}, {0, 0}, {2, -2}};
    TCplx cs;
    ASSERT_EQ(Sum(z.data(), 5, &cs), StsNoErr);
    EXPECT_TRUE(cs == TCplx(5, 4.5));
    TCplx cdp;
    ASSERT_EQ(DotProd(R{1, -1, 2, 5, 0.5}.data(), z.data(), 5, &cdp), StsNoErr);
    EXPECT_TRUE(cdp == TCplx(1 - 3 - 2 + 1, 2 - 4 + 1 - 1));
}

TEST(KernelVectorSteps, RealToCplxSampleUpPow) {
    C z(3);
    ASSERT_EQ(RealToCplx(R{1, 2, 3}.data(), R{-1, -2, -3}.data(), z.data(), 3), StsNoErr);
    EXPECT_TRUE(Same(z, C{{1, -1}, {2, -2}, {3, -3}}));
    // A null real part counts as zeros; the call is refused only when both parts are null, as
    // RefusedArguments checks.
    ASSERT_EQ(RealToCplx(nullptr, R{4, 5, 6}.data(), z.data(), 3), StsNoErr);
    EXPECT_TRUE(Same(z, C{{0, 4}, {0, 5}, {0, 6}}));

    R up(9, 7);
    // Input i lands at i * factor + phase, here 2, 5 and 8, and the length becomes 3 * 3 = 9. The
    // sevens in the buffer prove that the gaps are really zeroed.
    int len = 0, phase = 2;
    ASSERT_EQ(SampleUp(R{1, 2, 3}.data(), 3, up.data(), &len, 3, &phase), StsNoErr);
    EXPECT_EQ(len, 9);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(up, (R{0, 0, 1, 0, 0, 2, 0, 0, 3}));
    C cup(4);
    phase = 0;
    ASSERT_EQ(SampleUp(C{{1, 1}, {2, 2}}.data(), 2, cup.data(), &len, 2, &phase), StsNoErr);
    EXPECT_TRUE(Same(cup, C{{1, 1}, {0, 0}, {2, 2}, {0, 0}}));
    // The phase has to be below the factor, so 3 with factor 3 is out of range.
    phase = 3;
    EXPECT_EQ(SampleUp(R{1}.data(), 1, up.data(), &len, 3, &phase), StsRangeErr);
    phase = 0;
    EXPECT_EQ(SampleUp(R{1}.data(), 1, up.data(), &len, 0, &phase), StsBadArgErr);

    const R base{2, 9, -8, 0, -1, 4};
    const R expo{10, 0.5, 1.0 / 3, -1, 0.5, -0.5};
    R p(6);
    ASSERT_EQ(Pow(base.data(), expo.data(), p.data(), 6), StsNoErr);
    for (int i = 0; i < 6; ++i) {
        const TSample want = std::pow(base[i], expo[i]);
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(p[i])) << i;
        else
            EXPECT_EQ(p[i], want) << i;
    }
    // These fixed results do not depend on the std::pow reference used above: 2^10, 0^-1 and the
    // square root of -1.
    EXPECT_EQ(p[0], 1024);
    EXPECT_TRUE(std::isinf(p[3]));
    EXPECT_TRUE(std::isnan(p[4]));
}

TEST(KernelVectorSteps, RefusedArguments) {
    R a(4, 1);
    TSample s;
    EXPECT_EQ(Add(a.data(), a.data(), -1), StsSizeErr);
    EXPECT_EQ(Mul(static_cast<const TSample*>(nullptr), a.data(), 4), StsNullPtrErr);
    EXPECT_EQ(Sum(a.data(), -2, &s), StsSizeErr);
    EXPECT_EQ(Zero(static_cast<TCplx*>(nullptr), 1), StsNullPtrErr);
    EXPECT_EQ(RealToCplx(nullptr, nullptr, C(1).data(), 1), StsNullPtrErr);
    // None of the refused calls may have touched the buffer they were given.
    EXPECT_EQ(a, R(4, 1));
}

}  // namespace test_kernels_vector_steps
}  // namespace
