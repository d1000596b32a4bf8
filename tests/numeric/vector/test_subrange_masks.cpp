// Windows that change between own and other storage, and the searches by comparison
// operator text: masks, index lists, splits, the gathering search and the merge.
// Expected masks come from tools/numeric/vector/sorting_reference.py (numpy comparisons with the NaN
// and infinity rules, complex order by squared magnitude and numpy.angle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/vector/vec_masks.h"
#include "tests/support/sort_mask_support.h"
#include "tests/support/sorting_reference.h"

namespace {
namespace test_subrange_masks {

namespace {

template <class T, size_t N>
std::vector<T> ToVector(const T (&A)[N]) {
    return std::vector<T>(A, A + N);
}

std::vector<int> PositionsOf(const std::vector<int>& Mask) {
    std::vector<int> r;
    for (size_t i = 0; i < Mask.size(); ++i)
        if (Mask[i] == 1) r.push_back(static_cast<int>(i));
    return r;
}

// The elements of a (real or complex, as sample lists) at the positions where the mask
// is or is not 1.
std::vector<TSample> Pick(const TVec& A, const std::vector<int>& Mask, bool Selected) {
    std::vector<TSample> r;
    const int w = A.Complex() ? 2 : 1;
    for (size_t i = 0; i < Mask.size(); ++i)
        if ((Mask[i] == 1) == Selected)
            for (int k = 0; k < w; ++k) r.push_back(A.Values()[w * i + k]);
    return r;
}

void ExpectSameSamples(const std::vector<TSample>& Got, const std::vector<TSample>& Expected) {
    ASSERT_EQ(Got.size(), Expected.size());
    for (size_t i = 0; i < Got.size(); ++i) EXPECT_TRUE(SameSample(Got[i], Expected[i])) << i;
}

// Every form of the search against one scalar, checked against the expected mask; the
// split is merged back into a.
template <class B>
void ExpectAllForms(const TVec& A, const std::string& Op, const B& b, const std::vector<int>& Expected) {
    TVecInt mask, indexes, positions;
    FindMask(mask, A, Op, b);
    EXPECT_EQ(mask.IntPrecision(), prInt32);
    EXPECT_EQ(Ints(mask), Expected);
    FindIndexes(indexes, A, Op, b);
    EXPECT_EQ(Ints(indexes), PositionsOf(Expected));

    TVec selected, others;
    TVecInt splitMask;
    FindAndSplit(splitMask, A, Op, b, selected, others);
    EXPECT_EQ(Ints(splitMask), Expected);
    EXPECT_EQ(selected.Complex(), A.Complex());
    ExpectSameSamples(Reals(selected), Pick(A, Expected, true));
    ExpectSameSamples(Reals(others), Pick(A, Expected, false));
    TVec merged;
    merged.GatherSplit(selected, others, splitMask);
    ExpectSameSamples(Reals(merged), Reals(A));

    TVec gathered;
    gathered.FindAndGather(A, Op, b, &positions);
    ExpectSameSamples(Reals(gathered), Pick(A, Expected, true));
    EXPECT_EQ(Ints(positions), PositionsOf(Expected));
    gathered.FindAndGather(A, Op, b, nullptr);
    ExpectSameSamples(Reals(gathered), Pick(A, Expected, true));
}

// One case of a complex search value: the mask against the table where the table
// gives it (it leaves some order results open, -1), then every form against the mask.
void ExpectComplexCase(const TVec& A, const CplxMaskCase& c) {
    SCOPED_TRACE(std::string(c.Op) + " " + std::to_string(c.B.Re) + "," + std::to_string(c.B.Im));
    TVecInt mask;
    FindMask(mask, A, c.Op, c.B);
    ASSERT_EQ(mask.Length(), static_cast<int>(c.Mask.size()));
    for (size_t i = 0; i < c.Mask.size(); ++i)
        if (c.Mask[i] >= 0) {
            EXPECT_EQ(mask.IValues()[i], c.Mask[i]) << i;
        }
    ExpectAllForms(A, c.Op, c.B, Ints(mask));
}

}  // namespace

// ---------------------------------------------------------------------------------
// Windows

TEST(VecSubRange, OwnWindowAfterAWindowOnAnotherObject) {
    TVec v;
    SetReals(v, {0, 1, 2, 3, 4, 5});
    TVec c;
    SetCplxs(c, {{10, 11}, {12, 13}, {14, 15}});
    v.SetSubRange(c, 1, 2);
    EXPECT_TRUE(v.Complex());
    // A window on Self's own storage replaces it, counted from the saved full state; Index
    // and Len count elements of the current (complex) kind against the real SavedLength.
    v.SetSubRange(1, 2);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({2, 3, 4, 5}));
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(2, 2); },
                                     "Self params out of range: 2*Index: 4, 2*Len: 4, SavedLength: 6");
    v.SetFullRange();
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({0, 1, 2, 3, 4, 5}));

    // A window on Self counts from the start of Self's current window.
    v.SetSubRange(2, 3);
    v.SetSubRange(v, 1, 2);
    EXPECT_EQ(Reals(v), Samples({3, 4}));
    v.SetFullRange();

    TVec w;
    w.SetSubRange(c);
    EXPECT_EQ(w.CValues(), c.CValues());
    EXPECT_EQ(w.Length(), 3);
    w.SetSubIndex(c, 1, 2);
    EXPECT_EQ(w.CValues(), c.CValues() + 1);
    EXPECT_EQ(w.Length(), 2);
    w.SetFullRange();

    TVecInt ints;
    ints.SetIt({1, 2});
    ExpectRaises<EKorvaneInvalidArgument>([&] { w.SetSubRange(ints, 0, 1); },
                                          "TVec.SetSubRange: Src must be a vector or a matrix");
    EXPECT_FALSE(w.IsSubRange());
}

TEST(VecSubRange, BlocksOverAComplexSource) {
    TVec src;
    src.Size(2500, true);
    for (int i = 0; i < 5000; ++i) src.Values()[i] = TSample(i);
    TVec w;
    SetReals(w, {7, 8});
    std::vector<int> lengths;
    for (w.BlockInit(src); !w.BlockEnd(); w.BlockNext()) {
        EXPECT_TRUE(w.Complex());
        EXPECT_EQ(w.CValues(), src.CValues() + 1000 * lengths.size());
        lengths.push_back(w.Length());
    }
    EXPECT_EQ(lengths, (std::vector<int>{1000, 1000, 500}));
    EXPECT_FALSE(w.Complex());
    EXPECT_EQ(Reals(w), Samples({7, 8}));
}

// ---------------------------------------------------------------------------------
// Searches

TEST(VecMasks, RealDataAgainstRealValues) {
    TVec a;
    SetReals(a, ToVector(RealMaskData));
    for (const RealMaskCase& c : RealMaskCases) {
        SCOPED_TRACE(std::string(c.Op) + " " + std::to_string(c.B));
        ExpectAllForms(a, c.Op, static_cast<TSample>(c.B), c.Mask);
    }
}

TEST(VecMasks, ComplexDataAgainstComplexValues) {
    TVec a;
    SetCplxs(a, ToVector(CplxMaskData));
    for (const CplxMaskCase& c : CplxMaskCases) ExpectComplexCase(a, c);
    // A real value stands for x + 0i: 3 + 4i and 5 come before -5 (same magnitude,
    // phase pi).
    TVecInt mask;
    FindMask(mask, a, "<", TSample(-5));
    EXPECT_EQ(mask.IValues()[0], 1);
    EXPECT_EQ(mask.IValues()[1], 1);
    EXPECT_EQ(mask.IValues()[6], 0);
    FindMask(mask, a, "=", NaN);
    EXPECT_EQ(Ints(mask), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    FindMask(mask, a, "<>", INF);
    EXPECT_EQ(Ints(mask), (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 0, 1}));
}

TEST(VecMasks, RealDataAgainstComplexValues) {
    TVec a;
    SetReals(a, ToVector(MixedMaskData));
    for (const CplxMaskCase& c : MixedMaskCases) ExpectComplexCase(a, c);
}

TEST(VecMasks, ElementAgainstElement) {
    TVec a, b;
    SetReals(a, ToVector(RealMaskData));
    SetReals(b, ToVector(RealPairB));  // one longer: the shorter length counts
    for (const RealPairCase& c : RealPairCases) {
        SCOPED_TRACE(c.Op);
        TVecInt indexes, positions, mask;
        FindIndexes(indexes, a, c.Op, b);
        EXPECT_EQ(Ints(indexes), c.Indexes);
        TVec selected, others, merged, gathered;
        FindAndSplit(mask, a, c.Op, b, selected, others);
        EXPECT_EQ(mask.Length(), a.Length());
        EXPECT_EQ(PositionsOf(Ints(mask)), c.Indexes);
        merged.GatherSplit(selected, others, mask);
        ExpectSameSamples(Reals(merged), Reals(a));
        gathered.FindAndGather(a, c.Op, b, &positions);
        EXPECT_EQ(Ints(positions), c.Indexes);
        ExpectSameSamples(Reals(gathered), Pick(a, Ints(mask), true));
    }

    // Complex pairs agree with the scalar search at every element.
    TVec ca, cb;
    SetCplxs(ca, ToVector(CplxMaskData));
    std::vector<TCplx> bs;
    for (int i = 0; i < ca.Length(); ++i) bs.push_back(ca.CValues()[(i * 3 + 1) % ca.Length()]);
    bs[3] = TCplx(NaN, 0);
    bs[8] = TCplx(0, -INF);
    SetCplxs(cb, bs);
    for (const char* op : {"<", "<=", ">=", ">", "=", "<>"}) {
        SCOPED_TRACE(op);
        TVecInt indexes, mask;
        FindIndexes(indexes, ca, op, cb);
        std::vector<int> expected;
        for (int i = 0; i < ca.Length(); ++i) {
            TVec one;
            SetCplxs(one, {ca.CValues()[i]});
            FindMask(mask, one, op, cb.CValues()[i]);
            if (mask.IValues()[0] == 1) expected.push_back(i);
        }
        EXPECT_EQ(Ints(indexes), expected);
        TVec selected, others, merged;
        FindAndSplit(mask, ca, op, cb, selected, others);
        EXPECT_EQ(PositionsOf(Ints(mask)), expected);
        merged.GatherSplit(selected, others, mask);
        ExpectSameSamples(Reals(merged), Reals(ca));
    }

    // Matrices are searched over their values in row order.
    TRix m;
    m.Size(2, 2);
    for (int i = 0; i < 4; ++i) m.Values()[i] = TSample(i);
    TVecInt indexes;
    FindIndexes(indexes, m, ">=", TSample(2));
    EXPECT_EQ(Ints(indexes), (std::vector<int>{2, 3}));

    // The kinds must match, whatever ConditionCheck says.
    TVec g;
    g.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { FindIndexes(indexes, a, "<", ca); }, "a.Complex <> b.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { g.FindAndGather(ca, "<", a, nullptr); }, "a.Complex <> b.Complex");
    TVec s1, s2;
    ExpectRaises<EKorvaneInvalidArgument>([&] { FindAndSplit(indexes, ca, "=", a, s1, s2); },
                                          "a.Complex <> b.Complex");
}

TEST(VecMasks, SmallSearches) {
    TVec a;
    SetReals(a, {5, 1, 7, 1});
    TVecInt indexes;
    FindIndexes(indexes, a, "=", TSample(1));
    EXPECT_EQ(Ints(indexes), (std::vector<int>{1, 3}));
    FindIndexes(indexes, a, "==", TSample(2));
    EXPECT_EQ(indexes.Length(), 0);

    SetReals(a, {5, 1, 7});
    TVecInt mask;
    TVec selected, others, merged;
    FindAndSplit(mask, a, ">", TSample(4), selected, others);
    EXPECT_EQ(Ints(mask), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Reals(selected), Samples({5, 7}));
    EXPECT_EQ(Reals(others), Samples({1}));
    merged.GatherSplit(selected, others, mask);
    EXPECT_EQ(Reals(merged), Samples({5, 1, 7}));

    TVec empty;
    FindMask(mask, empty, "<", TSample(0));
    EXPECT_EQ(mask.Length(), 0);
    merged.FindAndGather(empty, "<", TSample(0), &indexes);
    EXPECT_EQ(merged.Length(), 0);
    EXPECT_EQ(indexes.Length(), 0);
}

TEST(VecMasks, Refusals) {
    TVec a;
    SetReals(a, {1, 2, 3});
    TVecInt dst;
    for (const std::string op : {"!=", " <", "< ", "", "=>=", "LT"}) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { FindMask(dst, a, op, TSample(1)); },
                                              "Parameter: " + op + " not recognized!");
        EXPECT_EQ(dst.Length(), 3);  // sized before the operator was read
        ExpectRaises<EKorvaneInvalidArgument>([&] { FindIndexes(dst, a, op, TCplx(1, 0)); },
                                              "Parameter: " + op + " not recognized!");
    }
    EXPECT_EQ(Reals(a), Samples({1, 2, 3}));

    // FindAndGather: a = Self always for the scalar forms, with ConditionCheck for the
    // element form (which then works on copies).
    TVec b;
    SetReals(b, {2, 2, 2});
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.FindAndGather(a, "<", TSample(2), nullptr); }, "a = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.FindAndGather(a, "<", TCplx(2, 0), nullptr); }, "a = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.FindAndGather(a, "<", b, nullptr); }, "a = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.FindAndGather(b, "<", a, nullptr); }, "b = Self");
    a.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.FindAndGather(a, "<", TSample(2), nullptr); }, "a = Self");
    TVecInt positions;
    a.FindAndGather(b, ">", a, &positions);  // b[i] > a[i]
    EXPECT_EQ(Reals(a), Samples({2}));
    EXPECT_EQ(Ints(positions), (std::vector<int>{0}));
    a.SetConditionCheck(true);
}

TEST(VecMasks, GatherSplitRefusals) {
    TVec sel, oth, c, v;
    SetReals(sel, {1, 2});
    SetReals(oth, {3});
    SetCplxs(c, {{1, 1}});
    TVecInt mask;
    mask.SetIt({1, 0, 1});
    ExpectRaises<EKorvaneInvalidArgument>([&] { sel.GatherSplit(sel, oth, mask); }, "Self = MaskVec");
    ExpectRaises<EKorvaneInvalidArgument>([&] { oth.GatherSplit(sel, oth, mask); }, "Self = NotMaskVec");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherSplit(sel, c, mask); }, "MaskVec.Complex <> NotMaskVec.Complex");
    mask.SetIt({1, 0});
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherSplit(sel, oth, mask); },
                                          "Mask.Length <> (MaskVec.Length + NotMaskVec.Length)");
    // The counts of the mask are tested always: they decide what is read.
    for (bool check : {true, false}) {
        v.SetConditionCheck(check);
        mask.SetIt({1, 1, 1});
        ExpectRaises<EKorvaneRangeError>(
            [&] { v.GatherSplit(sel, oth, mask); },
            "TVec.GatherSplit: Mask selects 3 of 3 positions (MaskVec.Length: 2, NotMaskVec.Length: 1)");
        ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherSplit(sel, c, mask); },
                                              "MaskVec.Complex <> NotMaskVec.Complex");
        TVecInt narrow;
        narrow.Size(3, prInt8);
        ExpectRaises<EKorvaneException>([&] { v.GatherSplit(sel, oth, narrow); },
                                        "TVec.GatherSplit: Mask.IntPrecision <> prInt32");
    }
    EXPECT_EQ(v.Length(), 0);
    // Without checks a Self that is one of the sources is merged from a copy.
    mask.SetIt({0, 1, 1});
    sel.SetConditionCheck(false);
    sel.GatherSplit(sel, oth, mask);
    EXPECT_EQ(Reals(sel), Samples({3, 1, 2}));
}

}  // namespace test_subrange_masks
}  // namespace
