/*
 * Draws vectors into chart series with DrawVector, DrawVectorXY and DrawVectorList and compares
 * the series' value lists with expected points. In the table test those points are the finite
 * input pairs, as Finite picks them, or the finite results of TVec::PixelDownSample called
 * directly on the same vectors. The other tests redraw at an unchanged length, map a list of
 * vectors onto a series' value lists, and make calls that must raise and leave the old points. The
 * table test and the refusals also require the count of pooled vectors to be the same before and
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "numeric/core/errors.h"
#include "tests/support/korvane_test_support.h"
#include "tests/visual/series/series_test_support.h"
#include "visual/chart/high_low_series.h"
#include "visual/series/draw_vector.h"

namespace {
namespace test_draw_vector {

using series_test_support::Fill;
using series_test_support::PooledVectorsInUse;
using series_test_support::TCountingChart;
using series_test_support::Values;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int W = 20;  // chart width: 3·W = 60 points fit undecimated
// Both are exact in binary, so positions such as 2.5 + 3 · 0.5 = 4 match with EXPECT_EQ whether
// TSample is float or double.
constexpr TSample Offset = 2.5, Step = 0.5;

struct TPoints {
    std::vector<double> Positions, Values;
};

// The finite (position, value) pairs, in order: what a series must hold after a fill.
TPoints Finite(const TVec& Positions, const TVec& Vals) {
    TPoints p;
    for (int i = 0; i < Vals.Length(); ++i) {
        // Positions is indexed by the length of Vals, so it must be at least as long. A pair goes
        // as a whole when either half is NaN or infinite, which keeps both lists equal in length.
        const double x = Positions.Values()[i], y = Vals.Values()[i];
        if (std::isfinite(x) && std::isfinite(y)) p.Positions.push_back(x), p.Values.push_back(y);
    }
    return p;
}

TEST(DrawVector, FillsOrReducesTheSeriesAsTheChartWidthAsks) {
    struct TCase {
        const char* Name;
        int N;
        bool XY;          // DrawVectorXY on a not equally spaced X, else DrawVector
        bool OnChart;     // the series has a parent chart of width W
        bool DownSample;  // the PixelDownSample argument
        bool Horizontal;  // values along the horizontal axis, positions up the vertical one
        bool Reduced;     // the expected points come from the kernel at Width 3·W
        std::function<void(std::vector<double>& X, std::vector<double>& Y)> Edit;
        double Start = Offset;  // the Offset argument
    };
    const auto none = [](std::vector<double>&, std::vector<double>&) {};
    const TCase cases[] = {
        {"empty", 0, false, true, true, false, false, none},
        {"3W whole", 3 * W, false, true, true, false, false, none},
        {"3W + 1 through the kernel", 3 * W + 1, false, true, true, false, true, none},
        {"long, reduced", 1000, false, true, true, false, true, none},
        {"long, reduced, horizontal", 1000, false, true, true, true, true, none},
        {"no parent chart", 1000, false, false, true, false, false, none},
        {"down-sampling off", 1000, false, true, false, false, false, none},
        {"non-finite values dropped", 10, false, true, true, false, false,
         [](std::vector<double>&, std::vector<double>& y) { y[2] = NaN, y[5] = Inf, y[7] = -Inf; }},
        {"only NaN", 5, false, true, true, false, false,
         [](std::vector<double>&, std::vector<double>& y) { y.assign(y.size(), NaN); }},
        {"infinite offset: no position to draw at", 10, false, true, true, false, false, none, Inf},
        {"XY 3W whole", 3 * W, true, true, true, false, false, none},
        {"XY long, reduced", 1000, true, true, true, false, true, none},
        {"XY non-finite positions dropped", 10, true, true, true, true, false,
         [](std::vector<double>& x, std::vector<double>& y) { x[3] = NaN, x[4] = Inf, y[8] = NaN; }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TCountingChart chart(W);
        TLineSeries vertical(nullptr);
        THorizLineSeries horizontal(nullptr);
        // The cast gives both branches the type TChartSeries, so s refers to one of the two series
        // and copies neither.
        TChartSeries& s = k.Horizontal ? static_cast<TChartSeries&>(horizontal) : vertical;
        if (k.OnChart) s.SetParentChart(&chart);
        s.AddXY(-5, 7);  // replaced, never added to
        std::vector<double> x(static_cast<size_t>(k.N)), y(static_cast<size_t>(k.N));
        for (int i = 0; i < k.N; ++i) {
            y[i] = 10 * std::sin(i * 0.37) + i % 7;
            // With XY the gap widens from 0.5001 between the first two points to about 0.7 at the
            // end of 1000, so the positions are not equally spaced but still ascend.
            x[i] = k.Start + i * Step + (k.XY ? 1e-4 * i * i : 0);
        }
        k.Edit(x, y);
        TVec vx, vy;
        Fill(vx, x);
        Fill(vy, y);
        const int pooled = PooledVectorsInUse(), repaints = chart.Invalidations;

        if (k.XY)
            DrawVectorXY(vx, vy, s, k.DownSample);
        else
            DrawVector(vy, s, static_cast<TSample>(k.Start), Step, k.DownSample);

        TPoints expected;
        if (!k.Reduced) {
            // DrawVector never receives vx, but vx holds the same Start + i · Step that the call
            // must generate.
            expected = Finite(vx, vy);
        } else {
            TVec reduced, positions;
            reduced.PixelDownSample(3 * W, vy, &vx, &positions, k.XY ? eqsXNotEquidistant : eqsXEquidistant);
            expected = Finite(positions, reduced);
            // The row with 61 points is left out: it has to go through the kernel but need not
            // come out shorter.
            if (k.N > 3 * W + 1) {
                EXPECT_LT(reduced.Length(), k.N);
            }
        }
        // The mandatory list holds the values and the other one the positions in both
        // orientations, so the horizontal series needs no checks of its own.
        EXPECT_EQ(Values(s.MandatoryValueList()), expected.Values);
        EXPECT_EQ(Values(s.NotMandatoryValueList()), expected.Positions);
        EXPECT_EQ(s.MandatoryValueList().Count(), s.NotMandatoryValueList().Count());
        EXPECT_EQ(PooledVectorsInUse(), pooled);
        if (k.OnChart) {
            EXPECT_GT(chart.Invalidations, repaints);
        }
        // The cached extremes follow the new values.
        if (!expected.Values.empty()) {
            EXPECT_EQ(s.MandatoryValueList().MaxValue(), *std::max_element(expected.Values.begin(), expected.Values.end()));
        }
        s.SetParentChart(nullptr);
    }
}

TEST(DrawVector, RedrawOfConstantLengthWritesInPlace) {
    TCountingChart chart(W);
    TLineSeries line(nullptr);
    THighLowSeries highLow(nullptr);
    line.SetParentChart(&chart);
    highLow.SetParentChart(&chart);
    TVec a, b;
    Fill(a, {1, 2, 3, 4, 5});
    Fill(b, {5, 4, 3, 2, 1});
    DrawVector(a, line, 0, 1, true);
    DrawVectorList({&a, &b}, highLow, 0, 1);
    // The addresses are noted after the first draw, when the lists have their full length of 5. A
    // second draw of 5 points must reuse these arrays; a new allocation would normally show as a
    // changed address.
    const double* lineArrays[] = {line.XValues().Data(), line.YValues().Data()};
    const double* highLowArrays[] = {highLow.ValuesList(0).Data(), highLow.ValuesList(1).Data(),
                                     highLow.ValuesList(2).Data()};
    // Other values, offset and step, so the lists must really be rewritten: 10 + 4 · 2 = 18 is the
    // last position.
    DrawVector(b, line, 10, 2, true);
    DrawVectorList({&b, &a}, highLow, 10, 2);
    EXPECT_EQ(line.XValues().Data(), lineArrays[0]);
    EXPECT_EQ(line.YValues().Data(), lineArrays[1]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(highLow.ValuesList(k).Data(), highLowArrays[k]) << k;
    EXPECT_EQ(Values(line.XValues()), (std::vector<double>{10, 12, 14, 16, 18}));
    EXPECT_EQ(Values(line.YValues()), (std::vector<double>{5, 4, 3, 2, 1}));
    line.SetParentChart(nullptr);
    highLow.SetParentChart(nullptr);
}

TEST(DrawVector, ListFillsEveryValueListFromOneVectorEach) {
    TCountingChart chart(W);
    THighLowSeries s(nullptr);
    s.SetParentChart(&chart);
    TVec high, low, extra;
    Fill(high, {3, 8, 5, 6});
    Fill(low, {-1, 2, 4, 0, 9});  // longer than the first: its first four values count
    Fill(extra, {100});           // one vector more than the lists take: ignored
    const int repaints = chart.Invalidations;
    // The vectors go to the value lists after X in order, high first and low second. The positions
    // are 1 + i · (-0.5), hence 1, 0.5, 0, -0.5.
    DrawVectorList({&high, &low, &extra}, s, 1, -0.5);
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 0.5, 0, -0.5}));
    EXPECT_EQ(Values(s.HighValues()), (std::vector<double>{3, 8, 5, 6}));
    EXPECT_EQ(Values(s.LowValues()), (std::vector<double>{-1, 2, 4, 0}));
    EXPECT_EQ(s.MinYValue(), -1);
    // The maximum is 8, since the fifth low value 9 and the surplus vector's 100 must not reach
    // the series.
    EXPECT_EQ(s.MaxYValue(), 8);
    EXPECT_GT(chart.Invalidations, repaints);
    // Descending positions are no longer searched as ascending ones.
    EXPECT_EQ(s.XValues().Order(), loNone);
    DrawVectorList({&high, &low}, s, 0, 1);
    EXPECT_EQ(s.XValues().Order(), loAscending);
    s.SetParentChart(nullptr);
}

TEST(DrawVector, RefusalsLeaveTheSeriesAsItWas) {
    TVec real3, real2, cplx3, empty;
    Fill(real3, {1, 2, 3});
    Fill(real2, {1, 2});
    // Complex with the same length as real3, so that the complex check, and not the length check,
    // is what raises.
    cplx3.Size(3, true);
    cplx3.SetZero();
    struct TCase {
        const char* Message;
        std::function<void(THighLowSeries&)> Act;
    };
    // The series has three value lists, so with X generated a call needs two vectors: one alone is
    // refused. A shorter second vector is refused too, while a longer one is accepted, as the test
    // above shows.
    const TCase cases[] = {
        {"Y.Complex", [&](THighLowSeries& s) { DrawVector(cplx3, s, 0, 1, true); }},
        {"X.Complex <> Y.Complex", [&](THighLowSeries& s) { DrawVectorXY(cplx3, real3, s, true); }},
        {"X.Complex <> Y.Complex", [&](THighLowSeries& s) { DrawVectorXY(real3, cplx3, s, false); }},
        {"X.Length <> Y.Length", [&](THighLowSeries& s) { DrawVectorXY(real2, real3, s, true); }},
        {"Length(Vectors) = 0", [&](THighLowSeries& s) { DrawVectorList(std::span<const TVec* const>(), s, 0, 1); }},
        {"Length(Vectors) < ValuesList.Count - 1", [&](THighLowSeries& s) { DrawVectorList({&real3}, s, 0, 1); }},
        {"Vectors[1].Length < Vectors[0].Length",
         [&](THighLowSeries& s) { DrawVectorList({&real3, &real2}, s, 0, 1); }},
        {"Vectors[1].Complex", [&](THighLowSeries& s) { DrawVectorList({&real3, &cplx3}, s, 0, 1); }},
        {"Vectors[0].Complex", [&](THighLowSeries& s) { DrawVectorList({&cplx3, &real3}, s, 0, 1); }},
        {"Vectors[1] = nil", [&](THighLowSeries& s) { DrawVectorList({&real3, nullptr}, s, 0, 1); }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Message);
        TCountingChart chart(W);
        THighLowSeries s(nullptr);
        s.SetParentChart(&chart);
        // Two known points; a call that clears or writes before it has checked all its arguments
        // would change them.
        s.AddHighLow(1, 5, 2);
        s.AddHighLow(2, 6, 1);
        const int pooled = PooledVectorsInUse();
        ExpectRaises<EKorvaneException>([&] { k.Act(s); }, k.Message);
        EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 2}));
        EXPECT_EQ(Values(s.HighValues()), (std::vector<double>{5, 6}));
        EXPECT_EQ(Values(s.LowValues()), (std::vector<double>{2, 1}));
        // Vectors taken from the pool before the exception must have gone back.
        EXPECT_EQ(PooledVectorsInUse(), pooled);
        s.SetParentChart(nullptr);
    }
}

}  // namespace test_draw_vector
}  // namespace
