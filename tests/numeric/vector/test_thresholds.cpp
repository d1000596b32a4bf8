// Thresholds with replacement values (ThresholdLT, ThresholdGT, ThresholdGT_LT): every
// form against numpy.where references (tools/numeric/vector/thresholds_differences_reference.py), the argument checks
// in their order, and the kernels' strict comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/four_forms.h"
#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/threshold.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_thresholds {

namespace {

using Values = std::vector<double>;

// NaN equals NaN; otherwise exact (every reference value is exact in both builds).
void ExpectSame(const Values& got, const Values& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(got[i])) << what << " at " << i;
        else
            EXPECT_EQ(got[i], static_cast<TSample>(expected[i])) << what << " at " << i;
    }
}

// Runs one operation in its four forms (tests/support/four_forms.h) on the input and
// compares each result, and its kind, with the reference.
void CheckAllForms(const TFourForms& forms, const Values& input, const Values& expected, bool complex,
                   const std::string& what) {
    const size_t parts = complex ? 2 : 1;
    TVec x;
    SetVector(x, input, complex);
    RunFourForms(forms, x, what,
                 [&](const TKorvane& got, int offset, const std::string& form) {
                     EXPECT_EQ(got.Complex(), complex) << form;
                     // The whole-object forms give exactly the reference; the range forms hold it
                     // from Offset on, between pads that RunFourForms checks.
                     const Values stored = StoredValues(got);
                     const size_t from = parts * offset;
                     ASSERT_LE(from, stored.size()) << form;
                     const size_t to = offset == 0 ? stored.size() : std::min(stored.size(), from + expected.size());
                     ExpectSame(Values(stored.begin() + from, stored.begin() + to), expected, form);
                 });
}

// The four forms of ThresholdLT (Lt) or ThresholdGT at one level, with a real or a
// complex replacement value.
template <class V>
TFourForms LtOrGt(bool Lt, TSample Level, V Value) {
    return {Lt ? "ThresholdLT" : "ThresholdGT",
            [=](TKorvane& s) { Lt ? s.ThresholdLT(Level, Value) : s.ThresholdGT(Level, Value); },
            [=](TKorvane& s, int i, int l) { Lt ? s.ThresholdLT(Level, Value, i, l) : s.ThresholdGT(Level, Value, i, l); },
            [=](TKorvane& s, const TKorvane& x) { Lt ? s.ThresholdLT(x, Level, Value) : s.ThresholdGT(x, Level, Value); },
            [=](TKorvane& s, const TKorvane& x, int xi, int i, int l) {
                Lt ? s.ThresholdLT(x, Level, Value, xi, i, l) : s.ThresholdGT(x, Level, Value, xi, i, l);
            }};
}

Values Slice(const std::vector<double>& v, size_t from, size_t count) {
    return Values(v.begin() + from, v.begin() + from + count);
}

}  // namespace

TEST(Thresholds, AgreeWithNumpyWhere) {
    int checked = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/vector/thresholds_differences_reference.txt")) {
        const std::string kind = row.words.empty() ? "" : row.words[0];
        const std::vector<double>& r = row.values;
        const std::string what = kind + " (line " + std::to_string(row.line) + ")";
        if (kind == "lt" || kind == "gt") {
            const size_t n = static_cast<size_t>(r[2]);
            CheckAllForms(LtOrGt(kind == "lt", r[0], TSample(r[1])), Slice(r, 3, n), Slice(r, 3 + n, n), false, what);
            ++checked;
        } else if (kind == "gtlt") {
            const TSample gt = r[0], gtv = r[1], lt = r[2], ltv = r[3];
            const size_t n = static_cast<size_t>(r[4]);
            const TFourForms band{"ThresholdGT_LT", [=](TKorvane& s) { s.ThresholdGT_LT(gt, gtv, lt, ltv); },
                                  [=](TKorvane& s, int i, int l) { s.ThresholdGT_LT(gt, gtv, lt, ltv, i, l); },
                                  [=](TKorvane& s, const TKorvane& x) { s.ThresholdGT_LT(x, gt, gtv, lt, ltv); },
                                  [=](TKorvane& s, const TKorvane& x, int xi, int i, int l) {
                                      s.ThresholdGT_LT(x, gt, gtv, lt, ltv, xi, i, l);
                                  }};
            CheckAllForms(band, Slice(r, 5, n), Slice(r, 5 + n, n), false, what);
            ++checked;
        } else if (kind == "clt" || kind == "cgt") {
            const TSample level = r[0];
            const TCplx value(r[1], r[2]);
            const size_t n = static_cast<size_t>(r[3]);
            const bool lt = kind == "clt";
            const Values in = Slice(r, 4, 2 * n), expected = Slice(r, 4 + 2 * n, 2 * n);
            CheckAllForms(LtOrGt(lt, level, value), in, expected, true, what + " complex value");
            // A real value on complex data stands for (value, 0).
            if (value.Im == 0) CheckAllForms(LtOrGt(lt, level, value.Re), in, expected, true, what + " real value");
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no threshold records in the table";
}

TEST(Thresholds, SmallCases) {
    TVec v;
    SetVector(v, {-1, 0, 2});
    v.ThresholdLT(0, 0);
    EXPECT_EQ(StoredValues(v), (Values{0, 0, 2}));  // 0 is not below 0
    SetVector(v, {0, 1, 3, 4}, true);
    v.ThresholdGT(1, 5);
    EXPECT_EQ(StoredValues(v), (Values{0, 1, 5, 0}));  // |i| = 1 stays, |3+4i| = 5 goes
    SetVector(v, {-3, 0.5, 3});
    v.ThresholdGT_LT(1, 1, -1, -1);
    EXPECT_EQ(StoredValues(v), (Values{-1, 0.5, 1}));
    // Equal levels are accepted.
    SetVector(v, {-3, 0.5, 3});
    v.ThresholdGT_LT(0.5, 9, 0.5, -9);
    EXPECT_EQ(StoredValues(v), (Values{-9, 0.5, 9}));
    // From a complex Vec: Self becomes complex, small magnitudes become 0 + 0i.
    TVec src, dst;
    SetVector(src, {0.5, 0.5, 2, 0, 0, -0.75}, true);
    dst.ThresholdLT(src, 1, 0);
    EXPECT_TRUE(dst.Complex());
    EXPECT_EQ(StoredValues(dst), (Values{0, 0, 2, 0, 0, 0}));
    // A NaN level replaces nothing; an infinite value is stored like any other.
    SetVector(v, {-1, 1});
    v.ThresholdLT(NaN, 7);
    EXPECT_EQ(StoredValues(v), (Values{-1, 1}));
    v.ThresholdGT(0, INF);
    EXPECT_EQ(StoredValues(v), (Values{-1, INF}));
    // Matrices are thresholded over all their elements, and keep their shape.
    TRix m;
    m.Size(2, 2);
    SetStored(m, {1, 5, -5, 2});
    TRix r;
    r.ThresholdGT(m, 2, 0);
    EXPECT_EQ(r.Rows(), 2);
    EXPECT_EQ(StoredValues(r), (Values{1, 0, -5, 2}));
}

TEST(Thresholds, EmptyObjects) {
    TVec v, c, src;
    v.ThresholdLT(1, 2).ThresholdGT(1, 2).ThresholdGT_LT(1, 2, 0, 3);
    EXPECT_EQ(v.Length(), 0);
    c.Size(0, true);
    c.ThresholdLT(1, TCplx(1, 1)).ThresholdGT(1, TCplx(1, 1), 0, -1);
    EXPECT_EQ(c.Length(), 0);
    SetVector(src, {1});
    v.ThresholdLT(src, 1, 2, 0, 0, 0);
    EXPECT_EQ(v.Length(), 0);
}

TEST(Thresholds, ChecksInOrder) {
    TVec real, cplx, other;
    SetVector(real, {1, 2, 3});
    SetVector(cplx, {1, 2, 3, 4}, true);
    SetVector(other, {1, 2, 3});
    using E = EKorvaneInvalidArgument;
    ExpectRaises<E>([&] { real.ThresholdLT(real, 0, 0); }, "TKorvane.ThresholdLT: Vec = Self");
    ExpectRaises<E>([&] { real.ThresholdGT(real, 0, 0); }, "TKorvane.ThresholdGT: Vec = Self");
    ExpectRaises<EKorvaneRangeError>([&] { real.ThresholdLT(0, 0, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<E>([&] { real.ThresholdLT(real, 0, 0, 0, 0, 1); }, "Invalid params: X is equal to Self");
    ExpectRaises<E>([&] { real.ThresholdLT(cplx, 0, 0, 0, 0, 1); }, "TKorvane.ThresholdLT: Vec.Complex <> Complex");
    ExpectRaises<E>([&] { real.ThresholdGT(cplx, 0, 0, 0, 0, 1); }, "TKorvane.ThresholdGT: Vec.Complex <> Complex");
    // ThresholdGT_LT.
    ExpectRaises<E>([&] { cplx.ThresholdGT_LT(1, 1, 0, 0); }, "TKorvane.ThresholdGT_LT: Self is Complex");
    ExpectRaises<E>([&] { real.ThresholdGT_LT(0, 9, 1, -9); }, "TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
    ExpectRaises<EKorvaneRangeError>([&] { real.ThresholdGT_LT(0, 9, 1, -9, 1, 5); },
                                     "Self params out of range: Index: 1, Len: 5,Length: 3");
    ExpectRaises<E>([&] { other.ThresholdGT_LT(real, 0, 9, 1, -9); }, "TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
    ExpectRaises<E>([&] { other.ThresholdGT_LT(cplx, 0, 9, 1, -9); }, "TKorvane.ThresholdGT_LT: Vec is Complex");
    ExpectRaises<E>([&] { real.ThresholdGT_LT(real, 1, 1, 0, 0); }, "TKorvane.ThresholdGT_LT: Vec = Self");
    // The range form tests its arguments before the ranges, Vec = Self first.
    ExpectRaises<E>([&] { real.ThresholdGT_LT(real, 1, 1, 0, 0, 0, 0, 99); }, "TKorvane.ThresholdGT_LT: Vec = Self");
    ExpectRaises<E>([&] { cplx.ThresholdGT_LT(other, 1, 1, 0, 0, 0, 0, 99); }, "TKorvane.ThresholdGT_LT: Self is Complex");
    ExpectRaises<E>([&] { other.ThresholdGT_LT(cplx, 1, 1, 0, 0, 0, 0, 99); }, "TKorvane.ThresholdGT_LT: Vec is Complex");
    ExpectRaises<E>([&] { other.ThresholdGT_LT(real, 0, 1, 1, 0, 0, 0, 99); }, "TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
    ExpectRaises<EKorvaneRangeError>([&] { other.ThresholdGT_LT(real, 1, 1, 0, 0, 0, 0, 99); },
                                     "X params out of range: xIndex: 0, Len: 99,X.Length: 3");
    // Complex values need complex data; the in-place form names itself ThresholdLTV.
    ExpectRaises<E>([&] { real.ThresholdLT(2, TCplx(7, 7)); }, "TKorvane.ThresholdLTV: Self is not Complex");
    ExpectRaises<E>([&] { real.ThresholdLT(2, TCplx(7, 7), 0, 1); }, "TKorvane.ThresholdLT: Self is not Complex");
    ExpectRaises<E>([&] { real.ThresholdGT(2, TCplx(7, 7)); }, "TKorvane.ThresholdGT: Self is not Complex");
    ExpectRaises<E>([&] { real.ThresholdGT(2, TCplx(7, 7), 0, 1); }, "TKorvane.ThresholdGT: Self is not Complex");
    ExpectRaises<E>([&] { cplx.ThresholdLT(cplx, 2, TCplx(7, 7)); }, "TKorvane.ThresholdLT: Vec = Self");
    ExpectRaises<E>([&] { other.ThresholdLT(real, 2, TCplx(7, 7)); }, "TKorvane.ThresholdLT: Vec is not Complex");
    ExpectRaises<E>([&] { other.ThresholdGT(real, 2, TCplx(7, 7)); }, "TKorvane.ThresholdGT: Vec is not Complex");
    ExpectRaises<E>([&] { other.ThresholdLT(cplx, 2, TCplx(7, 7), 0, 0, 1); }, "TKorvane.ThresholdLT: Self is not Complex");
    TVec c2;
    SetVector(c2, {0, 0}, true);
    ExpectRaises<E>([&] { c2.ThresholdGT(real, 2, TCplx(7, 7), 0, 0, 1); }, "TKorvane.ThresholdGT: Vec is not Complex");
    // Nothing was changed by the refused calls.
    EXPECT_EQ(StoredValues(real), (Values{1, 2, 3}));
    EXPECT_EQ(StoredValues(other), (Values{1, 2, 3}));
}

TEST(Thresholds, ChecksOff) {
    // Without the checks the kind of data is the caller's: a complex value on real data
    // stores its real part, and the band on complex data acts on both parts.
    TVec v;
    SetVector(v, {-1, 3});
    v.SetConditionCheck(false);
    v.ThresholdLT(0, TCplx(7, 8));
    EXPECT_EQ(StoredValues(v), (Values{7, 3}));
    TVec c;
    SetVector(c, {-3, 0.5, 3, -0.5}, true);
    c.SetConditionCheck(false);
    c.ThresholdGT_LT(1, 1, -1, -1);
    EXPECT_EQ(StoredValues(c), (Values{-1, 0.5, 1, -0.5}));
    // Reversed levels are not refused: the lower test comes first.
    c.ThresholdGT_LT(0, 5, 1, -5, 0, -1);
    EXPECT_EQ(StoredValues(c), (Values{-5, -5, 5, -5}));
}

TEST(ThresholdKernels, StatusAndAliasing) {
    TSample a[3] = {1, 2, 3};
    EXPECT_EQ(kernels::ThresholdLTVal(a, a, -1, TSample(0), TSample(0)), kernels::StsSizeErr);
    EXPECT_EQ(kernels::ThresholdGTVal(static_cast<const TSample*>(nullptr), a, 1, TSample(0), TSample(0)),
              kernels::StsNullPtrErr);
    EXPECT_EQ(kernels::ThresholdLTValGTVal(a, a, 3, TSample(1.5), TSample(0), TSample(2.5), TSample(9)),
              kernels::StsNoErr);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 9);
    // Magnitudes are taken without overflow: |(big, big)| is below the largest sample.
    const TSample big = std::numeric_limits<TSample>::max() / 2;
    TCplx z[1] = {TCplx(big, big)};
    kernels::ThresholdGTVal(z, z, 1, std::numeric_limits<TSample>::max(), TCplx(0, 0));
    EXPECT_EQ(z[0].Re, big);
}

}  // namespace test_thresholds
}  // namespace
