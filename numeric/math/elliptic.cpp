#include "numeric/math/elliptic.h"

#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "platform/exceptions.h"
#include "numeric/kernels/ulps.h"

namespace {

// A phase wrapped into [-pi, pi] by whole turns (FixAngle at the precision of the phases).
double Wrapped(double X) { return static_cast<double>(long_double_math::FixAngleL(X)); }

// ArcSin at the precision of the phases: the library's own in the double build; in the
// single build its form at double precision, ArcTan2(X, √(1 − X²)) in extended precision
// with the root as √((1 − X)(1 + X)) next to |X| = 1.
double PhaseArcSin(double X) {
    if constexpr (std::is_same_v<TSample, double>) {
        return ArcSin(X);
    } else {
        const long double x = X;
        const long double root = 1 - std::fabs(x) < 0x1p-27L ? std::sqrt((1 - x) * (1 + x)) : std::sqrt(1 - x * x);
        return static_cast<double>(std::atan2(x, root));
    }
}

// Sine and cosine at the precision of the phases: the library's own in the double build;
// in the single build their form at double precision, the extended value rounded once.
double PhaseSin(double X) {
    if constexpr (std::is_same_v<TSample, double>) {
        return Sin(X);
    } else {
        return static_cast<double>(std::sin(static_cast<long double>(X)));
    }
}
double PhaseCos(double X) {
    if constexpr (std::is_same_v<TSample, double>) {
        return Cos(X);
    } else {
        return static_cast<double>(std::cos(static_cast<long double>(X)));
    }
}

}  // namespace

TSample EllipComplete(TSample m, TSample Tol, TSample& E) {
    if (m < 0 || m > 1) throw Exception("EllipComplete: (m < 0) or (1 < m)");
    if (m == 1) {
        E = 1;
        return static_cast<TSample>(INF);
    }
    // A NaN tolerance would skip the averaging; 0 and below run until c no longer shrinks.
    if (std::isnan(Tol)) throw Exception("EllipComplete: Tol <= 0");
    const double tol = Tol;
    double a = 1;
    double b = std::sqrt(1 - double(m));
    double s = m;
    double f = 1;
    double previousC = INFINITY;
    int n = 0;
    while (f > tol) {
        const double g = std::sqrt(a * b);
        ++n;
        const double c = (a - b) / 2;
        f = std::ldexp(c * c, n);
        a = (a + b) / 2;
        s += f;
        b = g;
        // In exact arithmetic c shrinks at every step; once it no longer does, a and b
        // agree to rounding and further steps would only add rounding noise.
        if (!(std::fabs(c) < previousC)) break;
        previousC = std::fabs(c);
    }
    const double k = std::numbers::pi / (2 * a);
    E = static_cast<TSample>((1 - s / 2) * k);
    return static_cast<TSample>(k);
}

TSample EllipComplete(TSample m) {
    TSample e;
    return EllipComplete(m, static_cast<TSample>(EllipDefaultTolerance), e);
}

void EllipJacoby(TSample u, TSample m, TSample Tol, TSample& sn, TSample& cn, TSample& dn) {
    if (m < 0 || m > 1) throw Exception("EllipJacoby: (m < 0) or (1 < m)");
    // A NaN tolerance would skip the averaging, which matters only below m = 1. A tolerance of
    // 0 or below runs until c no longer shrinks.
    if (std::isnan(Tol) && m != 1) throw Exception("EllipJacoby: Tol <= 0");
    if (std::isnan(m)) {
        sn = cn = dn = static_cast<TSample>(NaN);
        return;
    }
    if (m == 1) {
        // The hyperbolic limits.
        sn = Tanh(u);
        cn = Sech(u);
        dn = Sech(u);
        return;
    }
    const double tol = Tol;
    std::vector<double> A{1}, B{std::sqrt(1 - double(m))}, C{std::sqrt(double(m))};
    A.reserve(8);
    B.reserve(8);
    C.reserve(8);
    // Descending AGM; c shrinks at every step until a and b agree to rounding.
    size_t i = 0;
    while (std::fabs(C[i]) > tol && (i == 0 || std::fabs(C[i]) < std::fabs(C[i - 1]))) {
        A.push_back((A[i] + B[i]) / 2);
        B.push_back(std::sqrt(A[i] * B[i]));
        C.push_back((A[i] - B[i]) / 2);
        ++i;
    }
    const size_t N = i;
    // Ascending phases; sine and cosine are taken of the phases wrapped into [-pi, pi].
    double phi = std::ldexp(A[N] * double(u), static_cast<int>(N));
    for (size_t k = N; k >= 1; --k) phi = (PhaseArcSin(C[k] / A[k] * PhaseSin(Wrapped(phi))) + phi) / 2;
    const double s = PhaseSin(Wrapped(phi)), c = PhaseCos(Wrapped(phi));
    sn = static_cast<TSample>(s);
    cn = static_cast<TSample>(c);
    // dn = √(1 − m·sn²) where it agrees with √((1 − m) + m·cn²), whose two terms cannot
    // cancel, to 4 units in the last place; next to m = 1, where dn falls to √(1 − m) near
    // u = K, the difference loses the digits.
    const double written = std::sqrt(1 - double(m) * (s * s));
    const double kept = std::sqrt((1 - double(m)) + double(m) * c * c);
    dn = static_cast<TSample>(kernels::WrittenOrKept(written, kept));
}
