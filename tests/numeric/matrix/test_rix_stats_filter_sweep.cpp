// Row and column statistics, column running sums, the two-dimensional filter and the
// pattern matrices at random points over the whole range of their arguments
// (tools/numeric/matrix/rix_stats_filter_sweep.py: exact fractions and binomials, scipy's
// convolve2d, toeplitz and hankel): values from subnormal to near the largest double,
// sums beyond the range, cancellation, NaN and INF entries, orders 0, 1, 2 and large.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/geometry.h"
#include "tests/support/oracle_table.h"
#include "tests/support/rix_sweep_rows.h"

namespace {
namespace test_rix_stats_filter_sweep {

namespace {

const std::string Table = "numeric/matrix/rix_stats_filter.txt";
constexpr double EpsS = std::numeric_limits<TSample>::epsilon();
constexpr double TinyS = std::numeric_limits<TSample>::denorm_min();

using rix_sweep_rows::ReadRix;
using rix_sweep_rows::ReadVec;
using rix_sweep_rows::TCursor;

// "" when got is expected within tol (NaN matches NaN, INF the same INF), else a description.
std::string Differ(const char* What, int i, double got, double expected, double tol) {
    const bool same = std::isnan(expected)   ? std::isnan(got)
                      : std::isinf(expected) ? got == expected
                                             : std::isfinite(got) && std::fabs(got - expected) <= tol;
    if (same) return "";
    return std::string(What) + "[" + std::to_string(i) + "] = " + std::to_string(got) + " (" +
           std::to_string(expected) + ")";
}

// f(cursor) for the rows of one kind that this build takes; f answers what is wrong.
void ForRows(const std::string& kind, const std::function<std::string(TCursor&)>& f) {
    rix_sweep_rows::ForSweepRows(Table, kind, [&](const OracleRow&, TCursor& c) { return f(c); });
}

// The expected value as the sample type holds it (beyond its range: INF).
double AsSample(double x) { return static_cast<double>(static_cast<TSample>(x)); }

}  // namespace

// Sums and means of the rows, deviations of rows and columns, z-scores of the columns and
// running sums down the columns, against exact fractions rounded once.
TEST(RixStatsSweep, RowAndColumnStatistics) {
    ForRows("stats", [](TCursor& c) -> std::string {
        const int rows = c.NextInt(), cols = c.NextInt();
        TRix a;
        a.Size(rows, cols, false);
        for (int i = 0; i < rows * cols; ++i) a.Values1D()[i] = static_cast<TSample>(c.Next());
        std::vector<double> rowAbs(rows, 0.0);
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < cols; ++j) rowAbs[r] += std::fabs(double(a.Values1D()[r * cols + j]));
        TVec sum, mean, sdRows, sdCols;
        a.SumRows(sum);
        a.MeanRows(mean);
        a.StdDevRows(sdRows);
        a.StdDevCols(sdCols);
        if (sum.Length() != rows || mean.Length() != rows || sdRows.Length() != rows || sdCols.Length() != cols)
            return "result sizes";
        std::string bad;
        std::vector<double> expSum(rows);
        // Sums: one rounding of the sample type plus the double accumulation over the row.
        for (int r = 0; r < rows && bad.empty(); ++r) {
            expSum[r] = AsSample(c.Next());
            bad = Differ("sum", r, sum.Values()[r], expSum[r], 2 * EpsS * std::fabs(expSum[r]) + cols * 1.2e-16 * rowAbs[r]);
        }
        for (int r = 0; r < rows && bad.empty(); ++r) {
            const double e = c.Next();
            // The mean is the sum times 1/Cols: a sum beyond the range stays INF.
            const double exp = std::isinf(expSum[r]) ? expSum[r] : AsSample(e);
            bad = Differ("mean", r, mean.Values()[r], exp, 3 * EpsS * std::fabs(exp) + cols * 1.2e-16 * rowAbs[r] / cols + TinyS);
        }
        for (int r = 0; r < rows && bad.empty(); ++r) {
            const double e = AsSample(c.Next());
            bad = Differ("row deviation", r, sdRows.Values()[r], e, 4 * EpsS * e + TinyS);
        }
        std::vector<double> sdc(cols), mc(cols);
        for (int j = 0; j < cols && bad.empty(); ++j) {
            sdc[j] = AsSample(c.Next());
            bad = Differ("column deviation", j, sdCols.Values()[j], sdc[j], 4 * EpsS * sdc[j] + TinyS);
        }
        if (!bad.empty()) return bad;
        for (int j = 0; j < cols; ++j) mc[j] = c.Next();
        // Running sums down the columns, accumulated in the sample type: each a rounded
        // exact partial sum plus the accumulation error over the terms so far.
        TRix run;
        run.CumSum(a);
        // A partial sum beyond the range is INF, and the sums below it stay INF or NaN.
        std::vector<double> absRun(cols, 0.0);
        std::vector<bool> beyond(cols, false);
        for (int r = 0; r < rows && bad.empty(); ++r)
            for (int j = 0; j < cols && bad.empty(); ++j) {
                absRun[j] += std::fabs(double(a.Values1D()[r * cols + j]));
                const double e = AsSample(c.Next());
                if (beyond[j]) continue;
                beyond[j] = std::isinf(e);
                bad = Differ("running sum", r * cols + j, run.Values1D()[r * cols + j], e,
                             2 * EpsS * std::fabs(e) + (r + 1) * EpsS * absRun[j] + TinyS);
            }
        if (!bad.empty()) return bad;
        // z-scores from the exact column means and deviations; rows of one element or
        // constant columns give NaN. Columns whose mean is not finite are left out.
        TRix z;
        z.ZScore(a);
        if (z.Rows() != rows || z.Cols() != cols) return "z-score size";
        // In place (with the checks off, which let Self be the source): the same numbers.
        TRix self;
        self.SetConditionCheck(false);
        self.Size(rows, cols, false);
        for (int i = 0; i < rows * cols; ++i) self.Values1D()[i] = a.Values1D()[i];
        self.ZScore(self);
        for (int i = 0; i < rows * cols; ++i) {
            const TSample p = self.Values1D()[i], q = z.Values1D()[i];
            if (!(p == q || (std::isnan(p) && std::isnan(q)))) return "in-place z-score differs at " + std::to_string(i);
        }
        for (int r = 0; r < rows && bad.empty(); ++r)
            for (int j = 0; j < cols && bad.empty(); ++j) {
                const double x = a.Values1D()[r * cols + j];
                if (!std::isfinite(mc[j]) || !std::isfinite(sdc[j]) || std::isinf(AsSample(mc[j]))) continue;
                if (sdc[j] == 0) {
                    if (!std::isnan(z.Values1D()[r * cols + j])) bad = "z-score of a constant column not NaN";
                    continue;
                }
                const double e = static_cast<double>((static_cast<long double>(x) - mc[j]) / sdc[j]);
                // The stored mean carries at least half the smallest subnormal of error.
                const double tol =
                    8 * rows * EpsS * (std::fabs(e) + (std::fabs(x) + std::fabs(mc[j])) / sdc[j]) + 4 * TinyS / sdc[j];
                bad = Differ("z-score", r * cols + j, z.Values1D()[r * cols + j], e, tol);
            }
        return bad;
    });
}

// Complex rows: sums of the rows and running sums down the columns, part by part.
TEST(RixStatsSweep, ComplexSumsAndRunningSums) {
    ForRows("cstats", [](TCursor& c) -> std::string {
        TRix a;
        ReadRix(c, a);
        const int rows = a.Rows(), cols = a.Cols();
        TVec sum;
        a.SumRows(sum);
        TRix run;
        run.CumSum(a);
        if (sum.Length() != rows || !sum.Complex() || run.Rows() != rows || run.Cols() != cols) return "result shape";
        std::string bad;
        for (int r = 0; r < rows && bad.empty(); ++r) {
            double absRe = 0, absIm = 0;
            for (int j = 0; j < cols; ++j) {
                absRe += std::fabs(double(a.CValues1D()[r * cols + j].Re));
                absIm += std::fabs(double(a.CValues1D()[r * cols + j].Im));
            }
            const double re = AsSample(c.Next()), im = AsSample(c.Next());
            bad = Differ("sum re", r, sum.CValues()[r].Re, re, 2 * EpsS * std::fabs(re) + cols * 1.2e-16 * absRe);
            if (bad.empty())
                bad = Differ("sum im", r, sum.CValues()[r].Im, im, 2 * EpsS * std::fabs(im) + cols * 1.2e-16 * absIm);
        }
        std::vector<double> absRe(cols, 0.0), absIm(cols, 0.0);
        std::vector<bool> beyond(cols, false);
        for (int r = 0; r < rows && bad.empty(); ++r)
            for (int j = 0; j < cols && bad.empty(); ++j) {
                const int i = r * cols + j;
                absRe[j] += std::fabs(double(a.CValues1D()[i].Re));
                absIm[j] += std::fabs(double(a.CValues1D()[i].Im));
                const double re = AsSample(c.Next()), im = AsSample(c.Next());
                if (beyond[j]) continue;
                beyond[j] = std::isinf(re) || std::isinf(im);
                bad = Differ("running re", i, run.CValues1D()[i].Re, re,
                             2 * EpsS * std::fabs(re) + (r + 1) * EpsS * absRe[j] + TinyS);
                if (bad.empty())
                    bad = Differ("running im", i, run.CValues1D()[i].Im, im,
                                 2 * EpsS * std::fabs(im) + (r + 1) * EpsS * absIm[j] + TinyS);
            }
        return bad;
    });
}

// The filter over random rectangles, kernels and anchors: the full convolution of Src
// with the kernel, read where the anchor puts the region. Accumulated in double.
TEST(RixFilter2DSweep, RectanglesKernelsAndAnchors) {
    ForRows("filt", [](TCursor& c) -> std::string {
        TRix src, kernel;
        ReadRix(c, src);
        ReadRix(c, kernel);
        const TPoint anchor{c.NextInt(), c.NextInt()};
        TRect rect;
        rect.Left = c.NextInt();
        rect.Top = c.NextInt();
        rect.Right = c.NextInt();
        rect.Bottom = c.NextInt();
        const int h = rect.Bottom - rect.Top, w = rect.Right - rect.Left;
        // Into a region of a larger matrix whose other elements must stay as they were.
        TRix dst;
        dst.Size(h + 2, w + 3, false);
        dst.SetVal(TSample(-7));
        const TRect dstRect{2, 1, 2 + w, 1 + h};
        dst.Filter2D(src, kernel, rect, dstRect, anchor, nullptr);
        TRix own;
        own.Filter2D(src, kernel, rect, anchor, nullptr);
        if (own.Rows() != h || own.Cols() != w) return "size of the sized form";
        std::vector<double> expected(h * w);
        for (double& e : expected) e = c.Next();
        std::string bad;
        for (int i = 0; i < h * w && bad.empty(); ++i) {
            const double bound = c.Next();
            const double tol = 2 * EpsS * std::fabs(expected[i]) + 4 * kernel.Length() * 1.2e-16 * bound + TinyS;
            bad = Differ("filtered", i, own.Values1D()[i], expected[i], tol);
            if (bad.empty() && dst.Values(1 + i / w, 2 + i % w) != own.Values1D()[i]) bad = "region form differs";
        }
        for (int r = 0; r < dst.Rows() && bad.empty(); ++r)
            for (int j = 0; j < dst.Cols(); ++j)
                if ((r < 1 || r > h || j < 2 || j >= 2 + w) && dst.Values(r, j) != TSample(-7)) {
                    bad = "element outside the region written";
                    break;
                }
        return bad;
    });
}

// Pascal matrices against exact binomials: the sums of neighbours carry one rounding per
// addition along the path, and overflow to INF where the binomial does.
TEST(RixPatternSweep, PascalAgainstExactBinomials) {
    ForRows("pascal", [](TCursor& c) -> std::string {
        const int order = c.NextInt();
        TRix p;
        p.Pascl(order);
        if (p.Rows() != order || p.Cols() != order || p.Complex()) return "shape";
        std::string bad;
        while (c.At < c.Row.values.size() && bad.empty()) {
            const int i = c.NextInt(), j = c.NextInt();
            const double e = AsSample(c.Next());
            const double got = p.Values(i, j);
            // Near the top of the range the rounded sums may cross to INF a little early.
            if (std::isinf(got) && e > 0.5 * std::numeric_limits<TSample>::max()) continue;
            bad = Differ("element", i * order + j, got, e, (i + j + 1) * EpsS * e);
        }
        return bad;
    });
}

// Toeplitz and Hankel matrices against scipy.linalg, real and complex, from empty vectors up.
TEST(RixPatternSweep, ToeplitzAndHankel) {
    const auto same = [](const TRix& got, TCursor& c) -> std::string {
        TRix e;
        ReadRix(c, e);
        if (got.Rows() != e.Rows() || got.Cols() != e.Cols()) return "shape";
        if (got.Length() && got.Complex() != e.Complex()) return "complexity";
        for (int i = 0; i < e.Length(); ++i) {
            const bool eq = e.Complex() ? got.CValues1D()[i] == e.CValues1D()[i] : got.Values1D()[i] == e.Values1D()[i];
            if (!eq) return "element " + std::to_string(i);
        }
        return "";
    };
    ForRows("toep2", [&](TCursor& c) {
        TVec row, col;
        ReadVec(c, row);
        ReadVec(c, col);
        TRix t;
        t.Toeplitz(row, col);
        return same(t, c);
    });
    // The one-vector forms.
    const std::pair<const char*, std::function<void(TRix&, const TVec&)>> single[] = {
        {"toep1", [](TRix& t, const TVec& v) { t.Toeplitz(v); }},
        {"hankel", [](TRix& t, const TVec& v) { t.Hankel(v); }}};
    for (const auto& [kind, build] : single)
        ForRows(kind, [&, build = build](TCursor& c) {
            TVec v;
            ReadVec(c, v);
            TRix t;
            build(t, v);
            return same(t, c);
        });
}

}  // namespace test_rix_stats_filter_sweep
}  // namespace
