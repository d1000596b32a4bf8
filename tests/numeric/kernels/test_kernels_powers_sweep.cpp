// The power kernels at random points over the whole range of their arguments
// (tools/numeric/kernels/powers_sweep.py, mpmath): bases from the subnormal numbers to the largest,
// both signs, zeros, INF and NaN, exponents next to integers, huge, and placing the result
// next to the overflow and underflow thresholds. Every form of a row's kernel (one exponent,
// one base, element-wise pairs) is held to the same value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/kernels/powers.h"
#include "numeric/kernels/vector_steps.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_kernels_powers_sweep {

namespace {

using R = TSample;
constexpr bool DoubleBuild = sizeof(R) == sizeof(double);
constexpr double Eps = std::numeric_limits<R>::epsilon();
constexpr double EpsD = std::numeric_limits<double>::epsilon();
constexpr double Top = std::numeric_limits<R>::max();
constexpr double Tiny = std::numeric_limits<R>::denorm_min();

// Relative to the magnitude of the exact value. Complex powers: the rounding of e·ln b
// (in double) shows as |e·ln b|·eps. Integer powers: each squaring doubles the relative
// error of the factor so far, so about |n| roundings (the phase times n in the polar form).
double Tolerance(const std::string& kind, const std::vector<double>& a) {
    if (kind == "PowRR") return 4 * Eps;
    if (kind == "IntPowR" || kind == "IntPowC" || kind == "IntPowPolar") {
        const double factor = kind == "IntPowR" ? 2 : kind == "IntPowC" ? 3 : 5;
        return 4 * Eps + std::expm1(std::min(factor * std::fabs(a.back()) * Eps, 700.0));
    }
    double x, y, er, ei;
    if (kind == "PowCR" || kind == "PowCC") {
        x = a[0], y = a[1], er = a[2], ei = kind == "PowCC" ? a[3] : 0;
    } else {
        x = a[0], y = 0, er = a[1], ei = a[2];
    }
    const double m = std::hypot(x, y);
    if (m == 0 || !std::isfinite(m) || !std::isfinite(er) || !std::isfinite(ei)) return 4 * Eps;
    return 4 * Eps + 4 * EpsD * std::hypot(er, ei) * std::hypot(std::log(m), std::atan2(y, x));
}

// Empty where got matches the exact value, else what is wrong.
std::string Miss(double tol, const std::vector<double>& exact, const std::vector<double>& got) {
    double full = 0;
    for (const double v : exact) full = std::hypot(full, v);  // INF where a part is
    const double scale = std::isfinite(full) ? full : 0;
    bool beyond = false;
    for (const double v : exact) beyond |= std::fabs(v) > Top;
    for (size_t i = 0; i < exact.size(); ++i) {
        const double ed = exact[i], g = got[i];
        const double e = std::fabs(ed) > Top ? std::copysign(INFINITY, ed) : static_cast<double>(static_cast<R>(ed));
        if (std::isnan(e)) {
            if (!std::isnan(g)) return "not NaN";
            continue;
        }
        if (tol >= 1) continue;  // the repeated squarings have lost every digit: only NaN is checked
        if (std::isinf(e)) {
            // beyond the range the sign of a part follows the phase, known within the tolerance
            if (g != e && !(std::isinf(g) && (tol > 0.5 || std::fabs(ed) < 1e-6 * full))) return "not the infinity";
            continue;
        }
        if (std::isinf(g) && std::signbit(g) == std::signbit(e) && std::fabs(e) * (1 + tol) + tol * scale >= Top)
            continue;  // rounded over the largest number within the tolerance
        if (std::isinf(g) && beyond && std::fabs(ed) < std::max(1e-6, tol) * full)
            continue;  // a part far below a magnitude beyond the range: phase rounding times INF
        if (!std::isfinite(g)) return "not finite";
        const double allowed = scale ? tol * scale + 2 * Tiny : tol * Top;
        if (!(std::fabs(g - e) <= allowed)) return "off by " + std::to_string(std::fabs(g - e) / (scale ? scale : Top));
    }
    return "";
}

// Our value of every form of the row's kernel, each one element long.
std::vector<std::vector<double>> Forms(const std::string& kind, const std::vector<double>& a) {
    using namespace kernels;
    std::vector<std::vector<double>> out;
    const auto real = [&](R v) { out.push_back({v}); };
    const auto cplx = [&](TCplx v) { out.push_back({v.Re, v.Im}); };
    if (kind == "PowRR") {
        const R b = R(a[0]), e = R(a[1]);
        R d1, d2;
        Pow(&b, e, &d1, 1);
        Pow(&b, &e, &d2, 1);
        real(d1), real(d2);
    } else if (kind == "PowCR") {
        const TCplx b{R(a[0]), R(a[1])};
        const R e = R(a[2]);
        TCplx d1, d2, d3;
        Pow(&b, e, &d1, 1);
        Pow(b, &e, &d2, 1);
        Pow(&b, &e, &d3, 1);
        cplx(d1), cplx(d2), cplx(d3);
    } else if (kind == "PowCC") {
        const TCplx b{R(a[0]), R(a[1])}, e{R(a[2]), R(a[3])};
        TCplx d1, d2, d3;
        Pow(&b, e, &d1, 1);
        Pow(b, &e, &d2, 1);
        Pow(&b, &e, &d3, 1);
        cplx(d1), cplx(d2), cplx(d3);
    } else if (kind == "PowRC") {
        const R b = R(a[0]);
        const TCplx e{R(a[1]), R(a[2])};
        TCplx d1, d2, d3;
        Pow(&b, e, &d1, 1);
        Pow(&b, &e, &d2, 1);
        Pow(TCplx(b, 0), &e, &d3, 1);
        cplx(d1), cplx(d2), cplx(d3);
    } else if (kind == "PowRealLog") {
        const R b = R(a[0]);
        TCplx d;
        PowRealLog(&b, TCplx(R(a[1]), R(a[2])), &d, 1);
        cplx(d);
    } else if (kind == "IntPowR") {
        const R x = R(a[0]);
        R d;
        IntPower(&x, &d, 1, static_cast<int>(a[1]));
        real(d);
    } else if (kind == "IntPowC" || kind == "IntPowPolar") {
        const TCplx x{R(a[0]), R(a[1])};
        TCplx d;
        if (kind == "IntPowC")
            IntPower(&x, &d, 1, static_cast<int>(a[2]));
        else
            IntPowerPolar(&x, &d, 1, static_cast<int>(a[2]));
        cplx(d);
    } else {
        ADD_FAILURE() << "unknown kernel " << kind;
    }
    return out;
}

}  // namespace

TEST(KernelsPowersSweep, AgreeWithMpmathOverTheWholeRange) {
    const auto rows = ReadOracleTable("numeric/kernels/powers_sweep.txt");
    ASSERT_GT(rows.size(), 300u);
    int checked = 0;
    for (const auto& row : rows) {
        const std::string kind = SweepRowKind(row);
        if (kind.empty()) continue;
        const size_t results = kind == "PowRR" || kind == "IntPowR" ? 1 : 2;
        ASSERT_GT(row.values.size(), results) << OracleRowTrace("numeric/kernels/powers_sweep.txt", row);
        const std::vector<double> args(row.values.begin(), row.values.end() - results),
            exact(row.values.end() - results, row.values.end());
        std::vector<double> narrowed;
        for (const double v : args) narrowed.push_back(static_cast<R>(v));
        const double tol = Tolerance(kind, narrowed);
        int form = 0;
        for (const auto& got : Forms(kind, args)) {
            const std::string miss = Miss(tol, exact, got);
            EXPECT_EQ(miss, "") << OracleRowTrace("numeric/kernels/powers_sweep.txt", row) << " form " << form << " got "
                                << got[0] << ' ' << got.back();
            ++form;
        }
        ++checked;
    }
    EXPECT_GT(checked, 250);
}

// The values a naive composition gets wrong, beside the table: an infinite magnitude on an
// axis (INF·sin 0), x^−n past the overflow of x^n, a zero base raised to a negative n.
TEST(KernelsPowersSweep, InfiniteAndSubnormalResults) {
    const R big = DoubleBuild ? R(1e200) : R(1e30);
    const int up = 2;
    TCplx d;
    const TCplx b{big, 0};
    kernels::Pow(&b, R(up), &d, 1);
    EXPECT_TRUE(std::isinf(d.Re) && d.Re > 0 && d.Im == 0) << d.Re << ' ' << d.Im;
    kernels::IntPowerPolar(&b, &d, 1, up);
    EXPECT_TRUE(std::isinf(d.Re) && d.Re > 0 && d.Im == 0) << d.Re << ' ' << d.Im;
    kernels::IntPower(&b, &d, 1, up);
    EXPECT_TRUE(std::isinf(d.Re) && d.Re > 0 && d.Im == 0) << d.Re << ' ' << d.Im;

    // 2^−(the exponent of the smallest subnormal), through 2^n = INF
    const int lowest = std::numeric_limits<R>::min_exponent - std::numeric_limits<R>::digits;
    const R two = 2;
    R r;
    kernels::IntPower(&two, &r, 1, lowest);
    EXPECT_EQ(r, std::numeric_limits<R>::denorm_min());
    const TCplx twoC{2, 0};
    kernels::IntPower(&twoC, &d, 1, lowest);
    EXPECT_EQ(d.Re, std::numeric_limits<R>::denorm_min());
    kernels::IntPowerPolar(&twoC, &d, 1, lowest);
    EXPECT_EQ(d.Re, std::numeric_limits<R>::denorm_min());

    for (const TCplx zero : {TCplx(0, 0), TCplx(-0.0, 0), TCplx(0, -0.0)}) {
        kernels::IntPower(&zero, &d, 1, -3);
        EXPECT_TRUE(std::isinf(d.Re) && d.Re > 0 && d.Im == 0) << d.Re << ' ' << d.Im;
        kernels::IntPowerPolar(&zero, &d, 1, -2);
        EXPECT_TRUE(std::isinf(d.Re) && d.Re > 0 && d.Im == 0) << d.Re << ' ' << d.Im;
    }
}

}  // namespace test_kernels_powers_sweep
}  // namespace
