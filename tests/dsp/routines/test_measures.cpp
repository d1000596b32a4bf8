// Signal measures, root sorting and mean removal.
#include <cmath>

#include "dsp/routines/measures.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_measures {

namespace {

// Checks crest factor, peak about a mean, the decibel scale, mean removal, root sorting and
// nearest-value search on short vectors whose answers can be worked out by hand. Each test fills
// its own vector, calls a routine, often in place, and compares the values left behind and any
// return value. A tolerance of 0 marks results that sorting only moves or sets to zero, so they
// must match exactly.
TEST(Measures, CrestFactorAndPeak) {
    EXPECT_EQ(CrestFactor(0, 5), 0);
    EXPECT_EQ(CrestFactor(2, 5), 2.5);
    EXPECT_EQ(PeakFromMinMax(1, -2, 0), 2);
    EXPECT_EQ(PeakFromMinMax(4, -2, 0), 4);
    EXPECT_EQ(PeakFromMinMax(3, -1, 1), 2);
    EXPECT_NEAR(PeakFromMinMax(TCplx(3, 4), TCplx(-1, 0), TCplx(0, 0)), 5, 1e-6);
    EXPECT_NEAR(PeakFromMinMax(TCplx(1, 0), TCplx(-6, -8), TCplx(0, 0)), 10, 1e-6);
}

TEST(Measures, AmpltToLog) {
    TVec v;
    RealVec(v, {2, 0.002, 0, 0.2});
    // 20·log10(0.002/2) = -60 and 20·log10(0.2/2) = -20. The zero has no logarithm and lands on
    // the floor of -60, which is also the return value.
    EXPECT_EQ(AmpltToLog(v, true, 10, 60, 2), -60);
    EXPECT_NEAR(v[0], 0, 1e-9);
    EXPECT_NEAR(v[1], -60, 1e-4);
    EXPECT_NEAR(v[2], -60, 1e-4);
    EXPECT_NEAR(v[3], -20, 1e-4);
    // Without Normalized AMax counts as 1; Base 100 gives decibels of power.
    RealVec(v, {10, 1});
    AmpltToLog(v, false, 100, 80, 2);
    EXPECT_NEAR(v[0], 10, 1e-4);
    EXPECT_NEAR(v[1], 0, 1e-6);
    RealVec(v, {1, 2, 3});
    // A maximum of 0 gives no ratio to take, so the whole vector drops to the floor of -40.
    EXPECT_EQ(AmpltToLog(v, true, 10, 40, 0), -40);
    EXPECT_TRUE(v.IsEqual(TSample(-40)));
}

TEST(Measures, RemoveMeanOfRanges) {
    TVec v;
    RealVec(v, {1, 2, 3, 4, 10, 20});
    RemoveMean(v, 1, 3);
    EXPECT_TRUE(VecNear(v, RealValues({1, -1, 0, 1, 10, 20})));
    RealVec(v, {1, 2, 3, 4, 10, 20});
    // A length of -1 reaches to the end: 10 and 20 lose their mean of 15.
    RemoveMean(v, 4, -1);
    EXPECT_TRUE(VecNear(v, RealValues({1, 2, 3, 4, -5, 5})));
    CplxVec(v, {{1, 1}, {3, -1}, {5, 3}});
    RemoveMean(v);
    EXPECT_TRUE(VecNear(v, {{-2, 0}, {0, -2}, {2, 2}}));
    ExpectRaises<EKorvaneRangeError>([&] { RemoveMean(v, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
}

TEST(Measures, SortRootsGroupsConjugatePairs) {
    TVec v;
    // Pairs come before real roots, the negative imaginary part first. The 1e-12 lies within the
    // tolerance, so that root becomes exactly real and sorts among the reals.
    CplxVec(v, {{1, 0}, {2, 3}, {2, -3}, {0.5, 1e-12}});
    SortRoots(v, 1e-9);
    EXPECT_TRUE(VecNear(v, {{2, -3}, {2, 3}, {0.5, 0}, {1, 0}}, 0));
    EXPECT_EQ(v.CValues()[2].Im, 0);
    // Real parts within the tolerance count as equal; the larger |Im| comes first.
    CplxVec(v, {{-1, 0.5}, {3, 0}, {-1 + 1e-10, -2}, {-1, -0.5}, {-1, 2}, {-3, 0}, {0, 1}, {0, -1}});
    SortRoots(v, 1e-9);
    EXPECT_TRUE(VecNear(v, {{-1 + 1e-10, -2}, {-1, 2}, {-1, -0.5}, {-1, 0.5}, {0, -1}, {0, 1}, {-3, 0}, {3, 0}},
                        1e-7));
    // A range leaves the rest; real data are sorted ascending.
    CplxVec(v, {{9, 9}, {1, 1}, {1, -1}, {0, 0}, {-9, 9}});
    SortRoots(v, 1, 3, 1e-9);
    EXPECT_TRUE(VecNear(v, {{9, 9}, {1, -1}, {1, 1}, {0, 0}, {-9, 9}}, 0));
    RealVec(v, {3, 1, 2});
    SortRoots(v, 0);
    EXPECT_TRUE(VecNear(v, RealValues({1, 2, 3}), 0));
    TVec empty;
    SortRoots(empty, 1e-9);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(Measures, SortRootsSurvivesNaNs) {
    TVec v;
    CplxVec(v, {{NAN, 1}, {1, NAN}, {2, 0}, {NAN, 0}, {0, 0}, {1, 1}, {1, -1}});
    // NaN compares false with everything, so no order is expected, only that the sort ends and
    // keeps the length.
    SortRoots(v, 1e-9);
    EXPECT_EQ(v.Length(), 7);
}

TEST(Measures, IndexOfNearest) {
    TVec v;
    RealVec(v, {5, 1, 3, 1, 7});
    EXPECT_EQ(IndexOfNearest(v, 1.2), 1);
    EXPECT_EQ(IndexOfNearest(v, 2), 1);  // 1 and 3 are equally near: the first
    EXPECT_EQ(IndexOfNearest(v, 100), 4);
    TVec empty;
    EXPECT_EQ(IndexOfNearest(empty, 1), -1);
}

}  // namespace

}  // namespace test_measures
}  // namespace
