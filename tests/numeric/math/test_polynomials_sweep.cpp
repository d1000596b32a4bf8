// The polynomial routines at random polynomials over the whole range of their arguments
// (tools/numeric/math/polynomials_sweep.py, mpmath): degrees 0..60, coefficients from ordinary
// to log-uniform over 1e-300..1e300, leading and trailing zeros, products of clustered,
// multiple, unit-circle and Wilkinson roots, INF and NaN; evaluation near the roots, far
// away and at INF and NaN; coefficients from roots and division over the same ranges.
// Every form of an evaluation is held to the same value.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/math/polynomials.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_polynomials_sweep {

namespace {

using R = TSample;
constexpr bool DoubleBuild = sizeof(R) == sizeof(double);
constexpr double Eps = std::numeric_limits<R>::epsilon();
constexpr double Top = std::numeric_limits<R>::max();
constexpr double Tiny = std::numeric_limits<R>::denorm_min();
const std::string Table = "numeric/math/polynomials_sweep.txt";

struct TC {
    double Re, Im;
};

// Reads the numbers of a row in order: counts, real and complex vectors.
class TCursor {
public:
    explicit TCursor(const OracleRow& Row) : row(Row) {}
    int Count() { return static_cast<int>(row.values.at(i++)); }
    double Real() { return row.values.at(i++); }
    std::vector<TC> Cplx(int n) {
        std::vector<TC> v;
        for (int k = 0; k < n; ++k) {
            const double re = Real();
            v.push_back({re, Real()});
        }
        return v;
    }
    std::vector<double> Reals(int n) {
        std::vector<double> v;
        for (int k = 0; k < n; ++k) v.push_back(Real());
        return v;
    }
    // A counted vector into V (narrowed to samples).
    void Vector(TVec& V, bool Complex) {
        const int n = Count();
        V.Size(n, Complex);
        for (int k = 0; k < n; ++k)
            if (Complex) {
                const double re = Real();
                V.CValues()[k] = TCplx(R(re), R(Real()));
            } else {
                V.Values()[k] = R(Real());
            }
    }

private:
    const OracleRow& row;
    size_t i = 0;
};

TC Of(const TCplx& c) { return {c.Re, c.Im}; }
TC At(const TVec& V, int k) { return V.Complex() ? Of(V.CValues()[k]) : TC{V.Values()[k], 0}; }

double Dist(TC a, TC b) {
    const double d = std::hypot(a.Re - b.Re, a.Im - b.Im);
    return std::isfinite(d) ? d : INFINITY;
}

// A number in the shortest form that reads back to it.
std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// Empty when got is within Tol of the exact value (narrowed to a sample), else what is
// wrong. An exact NaN asks for a NaN; an exact part beyond the range for that infinity.
std::string Miss(TC got, TC exact, double Tol) {
    if (std::isnan(exact.Re) || std::isnan(exact.Im))
        return std::isnan(got.Re) || std::isnan(got.Im) ? "" : "not NaN";
    const TC e{static_cast<double>(static_cast<R>(exact.Re)), static_cast<double>(static_cast<R>(exact.Im))};
    if (std::isinf(e.Re) || std::isinf(e.Im)) {
        if ((std::isinf(e.Re) && got.Re != e.Re) || (std::isinf(e.Im) && got.Im != e.Im)) return "not the infinity";
        return "";
    }
    if (!std::isfinite(got.Re) || !std::isfinite(got.Im)) return "not finite";
    const double d = Dist(got, e);
    if (!(d <= Tol)) return "off by " + Text(d) + " (tolerance " + Text(Tol) + ")";
    return "";
}

std::string Show(TC c) { return "(" + Text(c.Re) + ", " + Text(c.Im) + ")"; }

// roots: the coefficients, then the exact roots of the trimmed polynomial with their
// tolerances for the double and the single build.
std::string CheckRoots(const OracleRow& row) {
    TCursor in(row);
    TVec coeff, roots;
    in.Vector(coeff, false);
    const int m = in.Count();
    const std::vector<TC> exact = in.Cplx(m);
    const std::vector<double> tolD = in.Reals(m), tolS = in.Reals(m);
    const std::vector<double>& tols = DoubleBuild ? tolD : tolS;
    PolyRoots(roots, coeff);
    const int n = coeff.Length();
    if (!roots.Complex() || roots.Length() != std::max(n - 1, 0)) return "length " + std::to_string(roots.Length());
    int trailing = 0;
    while (trailing < n - 1 && coeff.Values()[n - 1 - trailing] == 0) ++trailing;
    for (int k = 0; k < roots.Length(); ++k)
        if ((k < trailing || k >= trailing + m) && !(roots.CValues()[k] == CZero))
            return "root " + std::to_string(k) + " not 0";
    // The exact roots matched in the order of their tolerances, each to the nearest one left.
    std::vector<TC> left;
    for (int k = trailing; k < trailing + m && k < roots.Length(); ++k) left.push_back(At(roots, k));
    std::vector<int> order(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) order[size_t(k)] = k;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tols[size_t(a)] < tols[size_t(b)]; });
    for (const int j : order) {
        if (left.empty()) return "too few roots";
        const TC e = exact[size_t(j)];
        const TC en{static_cast<double>(static_cast<R>(e.Re)), static_cast<double>(static_cast<R>(e.Im))};
        const auto best = std::min_element(left.begin(), left.end(),
                                           [&](TC a, TC b) { return Dist(a, en) < Dist(b, en); });
        const TC g = *best;
        left.erase(best);
        if (std::isinf(tols[size_t(j)])) continue;  // beyond what one companion matrix holds
        const double tol = tols[size_t(j)] + 4 * Eps * std::hypot(en.Re, en.Im) + 4 * Tiny;
        const std::string miss = Miss(g, e, tol);
        if (!miss.empty()) return "root " + Show(e) + " got " + Show(g) + ": " + miss;
    }
    return "";
}

// evalXY: the coefficients, the points, the exact values and Horner's error scales.
std::string CheckEval(const OracleRow& row, bool ComplexCoeff, bool ComplexPoints) {
    TCursor in(row);
    TVec coeff, x, res;
    in.Vector(coeff, ComplexCoeff);
    in.Vector(x, ComplexPoints);
    const int k = in.Count();
    const std::vector<TC> exact = in.Cplx(k);
    const std::vector<double> scale = in.Reals(k);
    const int n = coeff.Length();
    PolyEval(x, coeff, res);
    if (res.Length() != x.Length() || res.Complex() != (ComplexCoeff || ComplexPoints)) return "result's shape";
    for (int j = 0; j < k; ++j) {
        const TCplx point = ComplexPoints ? x.CValues()[j] : TCplx(x.Values()[j], 0);
        std::vector<TC> forms = {At(res, j), Of(PolyEval(point, coeff))};
        if (!ComplexCoeff && !ComplexPoints) forms.push_back({PolyEval(x.Values()[j], coeff), 0});
        const TC e = exact[size_t(j)];
        const double s = scale[size_t(j)];
        if (std::isnan(e.Re) && std::isinf(s)) continue;  // an infinite point
        if (!std::isnan(e.Re) && !(s < Top)) continue;     // Horner's partial sums may overflow
        const bool beyond = !std::isnan(e.Re) && !(std::fabs(e.Re) <= Top && std::fabs(e.Im) <= Top);
        for (size_t f = 0; f < forms.size(); ++f) {
            if (beyond && f == 1 && !(std::isfinite(forms[f].Re) && std::isfinite(forms[f].Im)))
                continue;  // complex products of an infinity leave NaN beside it
            const std::string miss = Miss(forms[f], e, 4 * n * Eps * s + 4 * n * Tiny);
            if (!miss.empty())
                return "point " + std::to_string(j) + " form " + std::to_string(f) + ": expected " + Show(e) +
                       " got " + Show(forms[f]) + ": " + miss;
        }
    }
    return "";
}

// coeff: the roots, the exact coefficients and the error scales of the recurrence.
std::string CheckCoeff(const OracleRow& row, bool Complex) {
    TCursor in(row);
    TVec roots, coeff;
    in.Vector(roots, Complex);
    const int k = in.Count();
    const std::vector<TC> exact = in.Cplx(k);
    const std::vector<double> scale = in.Reals(k);
    PolyCoeff(roots, coeff);
    if (coeff.Length() != k || coeff.Complex() != Complex) return "result's shape";
    if (!(*std::max_element(scale.begin(), scale.end()) < Top)) return "";  // partial products overflow
    for (int j = 0; j < k; ++j) {
        const std::string miss = Miss(At(coeff, j), exact[size_t(j)], 8 * k * Eps * scale[size_t(j)] + 4 * k * Tiny);
        if (!miss.empty()) return "coefficient " + std::to_string(j) + " got " + Show(At(coeff, j)) + ": " + miss;
    }
    return "";
}

// deconv: B and A, the exact quotient and remainder, and the error scales of each (in
// units of the precision).
std::string CheckDeconv(const OracleRow& row, bool Complex) {
    TCursor in(row);
    TVec b, a, q, r;
    in.Vector(b, Complex);
    in.Vector(a, Complex);
    const int nq = in.Count();
    const std::vector<TC> exactQ = in.Cplx(nq);
    const int nr = in.Count();
    const std::vector<TC> exactR = in.Cplx(nr);
    const std::vector<double> scaleQ = in.Reals(nq), scaleR = in.Reals(nr);
    Deconv(b, a, q, r);
    if (q.Length() != nq || r.Length() != nr) return "lengths";
    double largest = 0;
    for (const double s : scaleQ) largest = std::max(largest, s);
    for (const double s : scaleR) largest = std::max(largest, s);
    if (!(largest < Top)) {
        // The rounding of some step can reach beyond the range: a quotient within the
        // range is then only held to be finite.
        for (int j = 0; j < nq; ++j) {
            const TC e = exactQ[size_t(j)], g = At(q, j);
            if (Dist(e, {0, 0}) < Top && !(std::isfinite(g.Re) && std::isfinite(g.Im)))
                return "q " + std::to_string(j) + " got " + Show(g);
        }
        return "";
    }
    const double tiny = 4 * a.Length() * Tiny;
    for (int j = 0; j < nq; ++j) {
        const std::string miss = Miss(At(q, j), exactQ[size_t(j)], 4 * Eps * scaleQ[size_t(j)] + tiny);
        if (!miss.empty()) return "q " + std::to_string(j) + " got " + Show(At(q, j)) + ": " + miss;
    }
    for (int j = 0; j < nr; ++j) {
        const std::string miss = Miss(At(r, j), exactR[size_t(j)], 4 * Eps * scaleR[size_t(j)] + tiny);
        if (!miss.empty()) return "r " + std::to_string(j) + " got " + Show(At(r, j)) + ": " + miss;
    }
    return "";
}

}  // namespace

TEST(PolynomialsSweep, AgreeWithMpmathOverTheWholeRange) {
    const auto rows = ReadOracleTable(Table);
    ASSERT_GT(rows.size(), 200u);
    int checked = 0;
    for (const auto& row : rows) {
        const std::string kind = SweepRowKind(row);
        if (kind.empty()) continue;
        std::string miss;
        try {
            if (kind == "roots")
                miss = CheckRoots(row);
            else if (kind.starts_with("eval") && kind.size() == 6)
                miss = CheckEval(row, kind[4] == 'C', kind[5] == 'C');
            else if (kind == "coeff" || kind == "coeffc")
                miss = CheckCoeff(row, kind == "coeffc");
            else if (kind == "deconv" || kind == "deconvc")
                miss = CheckDeconv(row, kind == "deconvc");
            else
                miss = "unknown kind";
        } catch (const std::exception& e) {
            miss = std::string("raised ") + e.what();
        }
        EXPECT_EQ(miss, "") << OracleRowTrace(Table, row);
        ++checked;
    }
    EXPECT_GT(checked, DoubleBuild ? 200 : 80);
}

}  // namespace test_polynomials_sweep
}  // namespace
