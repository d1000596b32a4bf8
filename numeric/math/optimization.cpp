/*
 * Minimises a caller's function without derivatives: in one variable by narrowing a bracket with
 * parabolic and golden-section steps, in several by moving a simplex of n + 1 points. Both
 * routines put a trial point into a work vector, call the function with the caller's constants and
 * decide the next move only by comparing the values returned. They count passes in 64 bits and
 * clamp the count when returning it. Logging is optional and does not affect the search.
 */
#include "numeric/math/optimization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "numeric/core/controller.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/vector/vec.h"
#include "platform/float_int.h"
#include "platform/string_list.h"

namespace {

// Digits of the log lines: |Round(Log10(Tol))|. A tolerance without a logarithm (0,
// negative, NaN) asks for as many digits as the number text gives.
int LogDigits(TSample Tol) {
    // A Tol of 1e-8 gives -8 and so 8 digits. The lowest int64 marks a value that has no integer,
    // and it must be tested before the negation below, which would overflow on it.
    const int64_t r = FloatToIntIndefinite<int64_t>(double(Log10(Tol)));
    if (r == std::numeric_limits<int64_t>::lowest()) return std::numeric_limits<int>::max();
    return static_cast<int>(std::min<int64_t>(r < 0 ? -r : r, std::numeric_limits<int>::max()));
}

// Digits is used twice, as the least number of exponent digits and as the precision.
std::string LogLine(int64_t Count, TSample Value, int Digits) {
    return SampleToStr(TSample(Count), "0000") + "\t" + SampleToStr(Value, Digits, Digits);
}

constexpr const char* NanObjectiveWarning =
    "The target function for minimization returned NAN (not-a-number). The minimization result is not valid.";

}  // namespace

// ---------------------------------------------------------------------------------
// Brent's method

int MinBrent(TSample ax, TSample bx, const TObjectiveFunction& Fun, std::span<const TSample> Consts,
             std::span<TObject* const> ObjConsts, TSample& MinX, int MaxIter, TSample Tol, TStringList* Verbose) {
    int digits = 0;
    if (Verbose) {
        Verbose->Add("MinBrent");
        Verbose->Add("Iteration x");
        digits = LogDigits(Tol);
    }
    // About 0.381966, the share of an interval that a golden-section step covers; a bracket of 0
    // to 1 starts at 0.382.
    const TSample CGold = TSample(0.5) * (3 - std::sqrt(TSample(5)));
    const TSample ZEps = TSample(1.4901161194e-8);
    TSample a = std::min(ax, bx);
    TSample b = std::max(ax, bx);

    TVec* pars = nullptr;
    CreateIt(pars);
    TFreeItGuard guard(pars);
    pars->Size(1);
    const auto f = [&](TSample x) {
        pars->Values()[0] = x;
        return Fun(*pars, Consts, ObjConsts);
    };

    TSample x = a + CGold * (b - a);
    // x is the point with the lowest value so far, w the next lowest and v the earlier w. All
    // three start equal, so the first parabola has to wait until they differ.
    TSample w = x, v = x;
    TSample fx = f(x);
    TSample fw = fx, fv = fx;
    TSample d = 0, e = 0;
    int64_t passes = 0;
    // Widened before adding 1, so the largest int as MaxIter does not overflow.
    const int64_t limit = int64_t(MaxIter) + 1;
    for (int64_t i = 1; i <= limit; ++i) {
        passes = i;
        const TSample xm = TSample(0.5) * (a + b);
        // The smallest useful step. The first term grows with x, and Tol / 3 keeps the step above
        // zero at x = 0 when Tol is positive.
        const TSample tol1 = ZEps * std::fabs(x) + Tol / 3;
        const TSample tol2 = 2 * tol1;
        // The distance from x to the middle plus half the width is the distance to the farther
        // end, so this stops once both ends lie within tol2 of x. With a = 1, b = 1.2 and x = 1.1,
        // tol2 must reach 0.1.
        if (std::fabs(x - xm) <= tol2 - TSample(0.5) * (b - a)) break;
        if (Verbose) {
            Verbose->Add(LogLine(i + 1, x, digits));
            if (std::isnan(fx)) Verbose->Add(NanObjectiveWarning);
        }
        bool golden = true;
        // e holds the step before last. It starts at 0, so the first pass takes a golden step.
        if (std::fabs(e) > tol1) {
            // Parabola through x, w and v.
            const TSample r = (x - w) * (fx - fv);
            TSample q = (x - v) * (fx - fw);
            TSample p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            // Moves the sign into p, so that p / q is the step to the vertex and q can be compared
            // without dividing. For (x - 2)² with x = 1, w = 0 and v = 3, q becomes 12 and p 12, a
            // step of 1 to the minimum at 2.
            if (q > 0) p = -p;
            q = std::fabs(q);
            const TSample etemp = e;
            e = d;
            // The parabola is used only if its step is under half the step before last and lands
            // inside the bracket. With q = 0 the first test fails, so the division below never
            // sees a zero.
            if (std::fabs(p) < std::fabs(TSample(0.5) * q * etemp) && p > q * (a - x) && p < q * (b - x)) {
                golden = false;
                d = p / q;
                const TSample u = x + d;
                // A trial too close to an end is replaced by a minimal step towards the middle.
                if (u - a < tol2 || b - u < tol2) d = CopySign(tol1, xm - x);
            }
        }
        if (golden) {
            // The golden step goes into the longer side of the bracket, and e takes that side's
            // full signed length.
            e = x >= xm ? a - x : b - x;
            d = CGold * e;
        }
        // Points closer than tol1 to x are not tried, as their values would differ by little more
        // than rounding.
        const TSample u = std::fabs(d) >= tol1 ? x + d : x + CopySign(tol1, d);
        const TSample fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            // The order matters: v must take the old w before w takes the old x.
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // The equality tests let a new point replace a duplicate even when its value is
            // higher, which gives the parabola distinct points.
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    MinX = x;
    return static_cast<int>(std::min<int64_t>(passes, std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------
// Downhill simplex

int Simplex(const TObjectiveFunction& Fun, TSampleArray& Pars, std::span<const TSample> Consts,
            std::span<TObject* const> ObjConsts, TSample& FMin, TOptStopReason& StopReason, int MaxIter, TSample Tol,
            TStringList* Verbose) {
    int digits = 0;
    if (Verbose) {
        Verbose->Add("Simplex");
        Verbose->Add("Iteration\tFun");
        digits = LogDigits(Tol);
    }
    StopReason = srNone;
    const int n = static_cast<int>(Pars.size());

    TRix* p = nullptr;
    CreateIt(p);
    TFreeItGuard rixGuard(p);
    TVec *y = nullptr, *centroid = nullptr, *reflected = nullptr, *trial = nullptr;
    CreateIt(y, centroid, reflected, trial);
    TFreeItGuard vecGuard(y, centroid, reflected, trial);

    // Vertices: n + 1 rows of n columns, each a copy of Pars with its diagonal element
    // moved away; the last row is Pars itself.
    p->Size(n + 1, n, false);
    for (int k = 0; k <= n; ++k) std::copy(Pars.begin(), Pars.end(), p->PValues(k, 0));
    for (int i = 0; i < n; ++i) {
        TSample& x = p->Values(i, i);
        // A factor cannot move a zero coordinate, so that one gets a fixed offset; a coordinate of
        // 2 becomes 2.1.
        x = x != 0 ? x * TSample(1.05) : TSample(0.0025);
    }
    y->Size(n + 1);
    centroid->Size(n);
    reflected->Size(n);
    trial->Size(n);
    TSample* const yv = y->Values();
    TSample* const c = centroid->Values();
    TSample* const xr = reflected->Values();
    TSample* const xt = trial->Values();
    const auto row = [&](int k) { return p->PValues(k, 0); };
    // Fun of vertex k.
    const auto vertexValue = [&](int k) {
        // Goes through the shared trial vector, so any point still held in xt is lost.
        std::copy(row(k), row(k) + n, xt);
        return Fun(*trial, Consts, ObjConsts);
    };
    const auto setRow = [&](int k, const TSample* x, TSample value) {
        std::copy(x, x + n, row(k));
        yv[k] = value;
    };
    for (int k = 0; k <= n; ++k) yv[k] = vertexValue(k);

    double best = special::MaxValue;
    int64_t count = 0;
    int ilo = 0;
    while (StopReason == srNone) {
        ilo = 0;
        int ihi = 0;
        for (int k = 1; k <= n; ++k) {
            if (yv[k] < yv[ilo])
                ilo = k;
            else if (yv[k] > yv[ihi])
                ihi = k;
        }
        best = std::min(best, double(yv[ilo]));
        if (Verbose) Verbose->Add(LogLine(count, TSample(best), digits));

        // Centroid of every vertex but the worst.
        std::fill(c, c + n, TSample(0));
        for (int k = 0; k <= n; ++k)
            if (k != ihi)
                for (int j = 0; j < n; ++j) c[j] += row(k)[j];
        // Leaving out the worst of n + 1 vertices leaves n to average.
        for (int j = 0; j < n; ++j) c[j] /= n;

        // Mirrors the worst vertex through the centroid. In one coordinate, worst 1 and centroid 3
        // give 5; the expansion then tries 9, three times as far from the centroid.
        for (int j = 0; j < n; ++j) xr[j] = 2 * c[j] - row(ihi)[j];
        const TSample fr = Fun(*reflected, Consts, ObjConsts);
        if (fr < yv[ilo]) {
            // Expansion.
            for (int j = 0; j < n; ++j) xt[j] = 3 * xr[j] - 2 * c[j];
            const TSample fe = Fun(*trial, Consts, ObjConsts);
            // The expanded point is compared with the old best and not with the reflected one:
            // with a best of 10, fr = 4 and fe = 6, the expanded point is kept.
            if (fe < yv[ilo])
                setRow(ihi, xt, fe);
            else
                setRow(ihi, xr, fr);
        } else {
            bool better = false;
            // Looks for a vertex besides the worst that the reflected point beats, so that the new
            // point is not the worst again in the next pass.
            for (int k = 0; k <= n && !better; ++k) better = k != ihi && yv[k] > fr;
            if (better) {
                setRow(ihi, xr, fr);
            } else {
                // Choosing the side first lets one formula contract on either: with worst 1 and
                // centroid 3 the trial is 4 after this replacement and 2 without it.
                if (fr <= yv[ihi]) setRow(ihi, xr, fr);
                // Contraction toward the centroid.
                for (int j = 0; j < n; ++j) xt[j] = (row(ihi)[j] + c[j]) / 2;
                const TSample fc = Fun(*trial, Consts, ObjConsts);
                if (fc > yv[ihi]) {
                    // Shrink every vertex toward the best one; the moved vertices get
                    // their new function values.
                    for (int k = 0; k <= n; ++k)
                        for (int j = 0; j < n; ++j) row(k)[j] = (row(k)[j] + row(ilo)[j]) / 2;
                    for (int k = 0; k <= n; ++k)
                        if (k != ilo) yv[k] = vertexValue(k);
                } else {
                    setRow(ihi, xt, fc);
                }
            }
        }

        TSample diff = 0;
        bool nanDiff = false;
        for (int j = 0; j < n; ++j) {
            const TSample dj = std::fabs(row(ihi)[j] - row(ilo)[j]);
            // std::max drops a NaN given as its second argument, so it has to be noted separately.
            if (std::isnan(dj)) nanDiff = true;
            diff = std::max(diff, dj);
        }
        ++count;
        // Leaves before the stop tests, so StopReason stays srNone unless the pass limit is
        // applied after the loop.
        if (nanDiff) break;
        if (diff < Tol)
            StopReason = srSmallSimplex;
        else if (count > MaxIter)
            StopReason = srMaxIterations;
    }
    // Pars is only read until here, so an exception from Fun leaves the starting values intact.
    std::copy(row(ilo), row(ilo) + n, Pars.begin());
    FMin = yv[ilo];
    if (count > MaxIter && StopReason != srSmallSimplex) StopReason = srMaxIterations;
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}
