#include "numeric/distributions/distributions_vector.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "numeric/core/controller.h"
#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/distributions/detail/normal_density.h"
#include "numeric/distributions/detail/normal_quantile.h"
#include "numeric/distributions/detail/quantum_gas.h"
#include "numeric/kernels/powers.h"
#include "numeric/kernels/rounding.h"
#include "numeric/kernels/ulps.h"
#include "numeric/kernels/vector_math.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/vmath_trig.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "platform/float_int.h"

namespace ds = distributions;

namespace {

using distributions::DNaN;

constexpr const char* XComplex = " X.Complex = true ";
constexpr const char* PComplex = " P.Complex = true ";
constexpr const char* YComplex = " Y.Complex = true ";
constexpr const char* ZipfXComplex = ": X.Complex = true ";
// The forms that take a complex argument without complaint (they read its real parts).
constexpr const char* Unguarded = nullptr;

void CheckComplex(const TVec& V, const char* Message) {
    if (Message != nullptr && V.Complex()) RaiseKorvaneError(Message);
}

// Sizes Res like X (real) and runs work(x, res, n) over the real values of X: X's own,
// or for a complex X its real parts, copied first into a pooled vector (so that Res may
// be X itself).
template <class Work>
void Apply(const TVec& X, TVec& Res, Work work) {
    TVec* realParts = nullptr;
    TFreeItGuard guard(realParts);
    const TVec* src = &X;
    if (X.Complex()) {
        CreateIt(realParts);
        const int n = X.Length();
        realParts->Size(n, false);
        const TCplx* c = X.CValues();
        TSample* re = realParts->Values();
        for (int i = 0; i < n; ++i) re[i] = c[i].Re;
        src = realParts;
    }
    const int n = src->Length();
    Res.Size(n, false);
    work(src->Values(), Res.Values(), n);
}

// Res[i] := f(X[i]), f working in double precision; the result is rounded once.
template <class F>
void Map(const TVec& X, TVec& Res, const char* ComplexMessage, F f) {
    CheckComplex(X, ComplexMessage);
    Apply(X, Res, [&](const TSample* x, TSample* r, int n) {
        for (int i = 0; i < n; ++i) r[i] = static_cast<TSample>(f(x[i]));
    });
}

// The integer point of an element: rounded or truncated, held within the int range.
int IntegerPoint(double x, TIntRounding Mode) { return FloatToIntSaturate<int>(x, Mode); }

// Map for the functions of an integer point; a NaN element gives NaN.
template <class F>
void MapInteger(const TVec& X, TVec& Res, const char* ComplexMessage, TIntRounding Mode, F f) {
    Map(X, Res, ComplexMessage, [&](double x) { return std::isnan(x) ? DNaN : f(IntegerPoint(x, Mode)); });
}

constexpr TIntRounding Round = TIntRounding::Round;

void FillNaN(const TVec& X, TVec& Res) {
    Res.Size(X.Length(), false);
    std::fill(Res.Values(), Res.Values() + Res.Length(), NaN);
}

// The smallest and largest integer point of the elements that are not NaN (lo > hi
// when every element is NaN).
void PointRange(const TSample* x, int n, TIntRounding Mode, int& lo, int& hi) {
    lo = INT_MAX;
    hi = INT_MIN;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(x[i])) continue;
        const int k = IntegerPoint(x[i], Mode);
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
}

// Functions of an integer point whose points span a range much shorter than the vector
// (counts, for instance) are evaluated once per point of the range and looked up.
bool WorthATable(int lo, int hi, int n) { return lo <= hi && n >= 64 && int64_t(hi) - lo + 1 <= n / 4; }

}  // namespace

// ---- Element by element through the scalar functions ----

void BetaPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::BetaPDF(x, a, b); });
}
void BetaCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::BetaCDF(x, a, b); });
}
void BetaCDFInv(const TVec& P, TSample a, TSample b, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::BetaCDFInv(p, a, b); });
}

void BinomPDF(const TVec& X, int n, TSample p, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::BinomPDF(x, n, p); });
}
void BinomCDF(const TVec& X, int n, TSample p, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::BinomCDF(x, n, p); });
}
void BinomCDFInv(const TVec& Y, int n, TSample p, TVec& Res) {
    Map(Y, Res, YComplex, [=](double y) { return ds::BinomCDFInv(y, n, p); });
}

void BoseEinsteinPDF(const TVec& X, TSample mu, TSample s, TVec& Res) {
    const ds::detail::QuantumGas gas(mu, s, true);  // its normaliser once for all elements
    Map(X, Res, XComplex, [&](double x) { return gas.PDF(x); });
}

namespace {

// Res[i] := the block formula's value at X[i] where it lies within 4 units in the last place
// of the scalar function's (which keeps its digits), the scalar value elsewhere; the scalar
// function's guards (NaN for bad parameters and points) stand.
template <class Formula, class Scalar>
void MapFormula(const TVec& X, TVec& Res, const char* ComplexMessage, Formula formula, Scalar scalar) {
    Map(X, Res, ComplexMessage, [&](double x) {
        const double kept = scalar(x);
        return std::isnan(kept) ? kept : kernels::WrittenOrKept(formula(x), kept);
    });
}

// No point of a form is answered before its formula.
constexpr auto NoSpecialPoint = [](double) { return false; };
// Points outside the open interval (0, 1), and NaN.
constexpr auto OutsideOpenUnit = [](double p) { return !(p > 0 && p < 1); };

// Res[i] := the block formula's value at X[i] where it lies within 4 units in the last place
// of the scalar function's, the scalar value elsewhere, as MapFormula; block(x, w, len) forms
// the formula over a block of the arguments (in double) with the library's vector kernels.
// The scalar function's guards stand: its NaN, and its value wherever special(x) holds (the
// points it answers before its formula: support ends, infinities, zeros).
template <class Block, class Scalar, class Special = decltype(NoSpecialPoint)>
void MapBlockFormula(const TVec& X, TVec& Res, const char* ComplexMessage, Block block, Scalar scalar,
                     Special special = NoSpecialPoint) {
    CheckComplex(X, ComplexMessage);
    Apply(X, Res, [&](const TSample* x, TSample* res, int n) {
        std::array<double, DefaultBlockSize> t, w;
        for (int start = 0; start < n; start += DefaultBlockSize) {
            const int len = std::min(DefaultBlockSize, n - start);
            for (int i = 0; i < len; ++i) t[i] = x[start + i];
            block(t.data(), w.data(), len);
            for (int i = 0; i < len; ++i) {
                const double kept = scalar(t[i]);
                res[start + i] =
                    static_cast<TSample>(std::isnan(kept) || special(t[i]) ? kept : kernels::WrittenOrKept(w[i], kept));
            }
        }
    });
}

// The same for a formula written(x, k) of one kernel's value k at arg(x): the arguments of a
// block taken through arg, the kernel over them, written at each point.
template <class Arg, class Kernel, class Written, class Scalar>
void MapBlockFormula(const TVec& X, TVec& Res, const char* ComplexMessage, Arg arg, Kernel kernel, Written written,
                     Scalar scalar) {
    MapBlockFormula(
        X, Res, ComplexMessage,
        [&](const double* x, double* w, int len) {
            for (int i = 0; i < len; ++i) w[i] = arg(x[i]);
            kernel(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = written(x[i], w[i]);
        },
        scalar);
}

}  // namespace

void CauchyPDF(const TVec& X, TSample m, TSample b, TVec& Res) {
    // b times the reciprocal of π·((X − m)² + b²); the scalar quotient where the square
    // overflows or the reciprocal leaves the range
    const double md = m, bd = b;
    MapFormula(
        X, Res, XComplex,
        [=](double x) { return bd * (1 / (std::numbers::pi * ((x - md) * (x - md) + bd * bd))); },
        [=](double x) { return ds::CauchyPDF(x, m, b); });
}
void CauchyCDFInv(const TVec& P, TSample m, TSample b, TVec& Res) {
    // b·tan((P − 0.5)·π) + m, the tangent by the library's vector kernel a block at a time;
    // the scalar form's tails where (P − 0.5)·π keeps too few digits
    const double md = m, bd = b;
    MapBlockFormula(
        P, Res, PComplex,
        [=](const double* p, double* w, int n) {
            for (int i = 0; i < n; ++i) w[i] = (p[i] - 0.5) * std::numbers::pi;
            kernels::Tan(w, w, n);
            for (int i = 0; i < n; ++i) w[i] = bd * w[i] + md;
        },
        [=](double p) { return ds::CauchyCDFInv(p, m, b); });
}

void ChiSquarePDF(const TVec& X, int Nu, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::ChiSquarePDF(x, Nu); });
}
void ChiSquareCDF(const TVec& X, int Nu, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::ChiSquareCDF(x, Nu); });
}
void ChiSquareCDFInv(const TVec& P, int Nu, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::ChiSquareCDFInv(p, Nu); });
}

void ErlangPDF(const TVec& X, int k, TSample lambda, TVec& Res) {
    // lambda^k·X^(k−1)·e^(−lambda·X)/(k − 1)!, the power and the exponential of X by the
    // library's vector kernels a block at a time; the scalar form, which keeps its digits where
    // the powers and the factorial leave the range, serves where that differs by more than 4
    // units in the last place, and its guards (NaN for bad parameters, 0 below 0) stand
    const double ld = lambda;
    const double lk = k > 0 ? IntPower(ld, k) : DNaN;
    const double factorial = k > 0 ? Factorial(k - 1) : DNaN;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* x, double* w, int n) {
            std::array<double, DefaultBlockSize> e;
            for (int i = 0; i < n; ++i) e[i] = -ld * x[i];
            kernels::Exp(e.data(), e.data(), n);
            kernels::IntPower(x, w, n, k > 0 ? k - 1 : 0);
            for (int i = 0; i < n; ++i) w[i] = lk * w[i] * e[i] / factorial;
        },
        [=](double x) { return ds::ErlangPDF(x, k, lambda); });
}
void ErlangCDF(const TVec& X, int k, TSample lambda, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::ErlangCDF(x, k, lambda); });
}
// The gamma quantile of shape k and scale 1/lambda, with its guards (lambda = 0 is an
// infinite scale).
void ErlangCDFInv(const TVec& P, int k, TSample lambda, TVec& Res) {
    GammaCDFInv(P, static_cast<TSample>(k), 1 / lambda, Res);
}

namespace {

// The library's vector exponential and logarithm as block kernels.
const auto ExpKernel = [](const double* t, double* e, int len) { kernels::Exp(t, e, len); };
const auto LnKernel = [](const double* t, double* e, int len) { kernels::Ln(t, e, len); };

}  // namespace

void ExpPDF(const TVec& X, TSample mu, TVec& Res) {
    CheckComplex(X, XComplex);
    if (mu <= 0) RaiseKorvaneError("mu <= 0");
    // e^(−X/mu)/mu with the vector exponential; below 0 the scalar form's 0 stands
    const double md = mu;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -x / md; }, ExpKernel, [=](double, double e) { return e / md; },
        [=](double x) { return ds::ExpPDF(x, mu); });
}
void ExpCDF(const TVec& X, TSample mu, TVec& Res) {
    CheckComplex(X, XComplex);
    if (mu <= 0) RaiseKorvaneError("mu <= 0");
    // 1 − e^(−X/mu) with the vector exponential; below 0 the scalar form's 0 stands, and for
    // small X/mu, where the difference cancels, its −expm1
    const double md = mu;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -x / md; }, ExpKernel, [](double, double e) { return 1 - e; },
        [=](double x) { return ds::ExpCDF(x, mu); });
}
void ExpCDFInv(const TVec& P, TSample mu, TVec& Res) {
    // −mu·ln(1 − P) with the vector logarithm; for small P, where the rounding of 1 − P costs
    // digits, the scalar form's log1p, and its NaN outside [0, 1] and for mu <= 0
    const double md = mu;
    MapBlockFormula(
        P, Res, PComplex, [](double p) { return 1 - p; }, LnKernel, [=](double, double l) { return -md * l; },
        [=](double p) { return ds::ExpCDFInv(p, mu); });
}

void FatigueLifePDF(const TVec& X, TSample mu, TSample gamma, TSample beta, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::FatigueLifePDF(x, mu, gamma, beta); });
}
void FatigueLifeCDF(const TVec& X, TSample mu, TSample gamma, TSample beta, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::FatigueLifeCDF(x, mu, gamma, beta); });
}
void FatigueLifeCDFInv(const TVec& P, TSample mu, TSample gamma, TSample beta, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::FatigueLifeCDFInv(p, mu, gamma, beta); });
}

void FPDF(const TVec& X, int Nu1, int Nu2, TVec& Res) {
    // r^(Nu1/2)/B(Nu1/2, Nu2/2)·X^((Nu1−2)/2)·(1 + r·X)^(−(Nu1+Nu2)/2), r = Nu1/Nu2, the two
    // powers by the library's vector power a block at a time, where that agrees to 4 units in
    // the last place with the scalar form; the exponents of large degrees magnify the rounding
    // of 1 + r·X and of the powers, and the scalar form (its powers joined in logarithms or
    // taken in long double) keeps the digits there. Its guards (NaN for bad degrees and below
    // 0, the values at 0 and INF) stand.
    const double r = double(Nu1) / Nu2, a = (double(Nu1) - 2) / 2, b = -(double(Nu1) + Nu2) / 2;
    const double factor = Power(r, Nu1 / 2.0) / special::Beta(Nu1 / 2.0, Nu2 / 2.0);
    Apply(X, Res, [&](const TSample* x, TSample* res, int n) {
        std::array<double, DefaultBlockSize> t, p, q;
        for (int start = 0; start < n; start += DefaultBlockSize) {
            const int len = std::min(DefaultBlockSize, n - start);
            for (int i = 0; i < len; ++i) {
                t[i] = x[start + i];
                q[i] = 1 + r * t[i];
            }
            kernels::Pow(t.data(), a, p.data(), len);
            kernels::Pow(q.data(), b, q.data(), len);
            for (int i = 0; i < len; ++i) {
                const double kept = ds::FPDF(t[i], Nu1, Nu2);
                res[start + i] = static_cast<TSample>(std::isnan(kept) ? kept : kernels::WrittenOrKept(factor * p[i] * q[i], kept));
            }
        }
    });
}
void FCDF(const TVec& X, int Nu1, int Nu2, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::FCDF(x, Nu1, Nu2); });
}

void GammaPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::GammaPDF(x, a, b); });
}
void GammaCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::GammaCDF(x, a, b); });
}
void GammaCDFInv(const TVec& P, TSample a, TSample b, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::GammaCDFInv(p, a, b); });
}

void GeometricPDF(const TVec& X, TSample p, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::GeometricPDF(x, p); });
}
void GeometricCDF(const TVec& X, TSample p, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::GeometricCDF(x, p); });
}
void GeometricCDFInv(const TVec& Y, TSample p, TVec& Res) {
    Map(Y, Res, YComplex, [=](double y) { return ds::GeometricCDFInv(y, p); });
}

void GumbelCDF(const TVec& X, TSample mu, TSample beta, bool minimum, TVec& Res) {
    // exp(−e^z), z = (X − mu)/beta negated when not minimum, and 1 minus that when minimum, with
    // the vector exponential twice; where 1 minus it cancels the scalar form's −expm1, and its
    // NaN for beta <= 0
    const double md = mu, bd = beta;
    MapBlockFormula(
        X, Res, XComplex,
        [=](double x) {
            const double z = (x - md) / bd;
            return minimum ? z : -z;
        },
        [](const double* t, double* g, int len) {
            kernels::Exp(t, g, len);
            for (int i = 0; i < len; ++i) g[i] = -g[i];
            kernels::Exp(g, g, len);
        },
        [=](double, double g) { return minimum ? 1 - g : g; }, [=](double x) { return ds::GumbelCDF(x, mu, beta, minimum); });
}
void GumbelCDFInv(const TVec& P, TSample mu, TSample beta, bool minimum, TVec& Res) {
    // ln(ln(1/(1 − P))) when minimum, −ln(ln(1/P)) otherwise, times beta plus mu, with the
    // vector logarithm twice; where the rounding of 1 − P or of 1/P costs the digits of the
    // small inner logarithm, the scalar form's log1p and ln(−ln P), and its NaN outside [0, 1]
    // and for beta <= 0
    const double md = mu, bd = beta;
    MapBlockFormula(
        P, Res, PComplex, [=](double p) { return minimum ? 1 / (1 - p) : 1 / p; },
        [](const double* t, double* l, int len) {
            kernels::Ln(t, l, len);
            kernels::Ln(l, l, len);
        },
        [=](double, double l) { return (minimum ? l : -l) * bd + md; },
        [=](double p) { return ds::GumbelCDFInv(p, mu, beta, minimum); });
}

void HypGeometricPDF(const TVec& X, int M, int K, int N, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::HypGeometricPDF(x, M, K, N); });
}
void HypGeometricCDF(const TVec& X, int M, int K, int N, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::HypGeometricCDF(x, M, K, N); });
}
void HypGeometricCDFInv(const TVec& P, int M, int K, int N, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::HypGeometricCDFInv(p, M, K, N); });
}

void InverseGaussianPDF(const TVec& X, TSample mu, TSample lambda, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::InverseGaussianPDF(x, mu, lambda); });
}
void InverseGaussianCDF(const TVec& X, TSample mu, TSample lambda, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::InverseGaussianCDF(x, mu, lambda); });
}
void InverseGaussianCDFInv(const TVec& P, TSample mu, TSample lambda, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::InverseGaussianCDFInv(p, mu, lambda); });
}

void JohnsonSBPDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(X, Res, Unguarded, [=](double x) { return ds::JohnsonSBPDF(x, gamma, delta, lambda, xi); });
}
void JohnsonSBCDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(X, Res, Unguarded, [=](double x) { return ds::JohnsonSBCDF(x, gamma, delta, lambda, xi); });
}
void JohnsonSBCDFInv(const TVec& P, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::JohnsonSBCDFInv(p, gamma, delta, lambda, xi); });
}
void JohnsonUBPDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(X, Res, Unguarded, [=](double x) { return ds::JohnsonUBPDF(x, gamma, delta, lambda, xi); });
}
void JohnsonUBCDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(X, Res, Unguarded, [=](double x) { return ds::JohnsonUBCDF(x, gamma, delta, lambda, xi); });
}
void JohnsonUBCDFInv(const TVec& P, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::JohnsonUBCDFInv(p, gamma, delta, lambda, xi); });
}

void LaplacePDF(const TVec& X, TSample m, TSample b, TVec& Res) {
    // e^(−|X − m|/b)·0.5/b with the vector exponential; the scalar form's NaN for b <= 0
    const double md = m, bd = b;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -std::fabs(x - md) / bd; }, ExpKernel,
        [=](double, double e) { return e * 0.5 / bd; }, [=](double x) { return ds::LaplacePDF(x, m, b); });
}
void LaplaceCDF(const TVec& X, TSample m, TSample b, TVec& Res) {
    // (Sgn(X − m)·(1 − e^(−|X − m|/b)) + 1)·0.5 with the vector exponential; far below m the
    // two differences with 1 lose the digits of the lower tail, which the scalar form keeps
    const double md = m, bd = b;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -std::fabs(x - md) / bd; }, ExpKernel,
        [=](double x, double e) { return (Sgn(x - md) * (1 - e) + 1) * 0.5; },
        [=](double x) { return ds::LaplaceCDF(x, m, b); });
}
void LaplaceCDFInv(const TVec& P, TSample m, TSample b, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::LaplaceCDFInv(p, m, b); });
}

void LogisticPDF(const TVec& X, TSample m, TSample b, TVec& Res) {
    // e/(b·(1 + e)²), e = exp(−(X − m)/b), with the vector exponential; far below m, where e
    // overflows, the scalar form's density on the other side of m, and its NaN for b <= 0
    const double md = m, bd = b;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -(x - md) / bd; }, ExpKernel,
        [=](double, double e) {
            const double s = 1 + e;
            return e / (bd * (s * s));
        },
        [=](double x) { return ds::LogisticPDF(x, m, b); });
}
void LogisticCDF(const TVec& X, TSample m, TSample b, TVec& Res) {
    // 1/(1 + exp(−(X − m)/b)) with the vector exponential; the scalar form's NaN for b <= 0
    const double md = m, bd = b;
    MapBlockFormula(
        X, Res, XComplex, [=](double x) { return -(x - md) / bd; }, ExpKernel, [](double, double e) { return 1 / (1 + e); },
        [=](double x) { return ds::LogisticCDF(x, m, b); });
}
void LogisticCDFInv(const TVec& P, TSample m, TSample b, TVec& Res) {
    // m − b·ln(1/P − 1) with the vector logarithm; near P = 1, where 1/P − 1 cancels, the
    // scalar form's ln((1 − P)/P), and its ∓INF at P = 0 and 1 and NaN for b <= 0
    const double md = m, bd = b;
    MapBlockFormula(
        P, Res, PComplex, [](double p) { return 1 / p - 1; }, LnKernel, [=](double, double l) { return md - bd * l; },
        [=](double p) { return ds::LogisticCDFInv(p, m, b); });
}

void LogNormalPDF(const TVec& X, TSample mu, TSample sigma, TVec& Res) {
    // exp(−(ln X − mu)²/(2·sigma²))/(X·sigma·√(2π)), the logarithm and the exponential by
    // the library's vector kernels a block at a time, where that agrees to 4 units in the last
    // place with the scalar form; its guards stand
    const double m = mu, s = sigma;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* x, double* w, int n) {
            kernels::Ln(x, w, n);
            for (int i = 0; i < n; ++i) {
                const double d = w[i] - m;
                w[i] = -(d * d) / (2 * (s * s));
            }
            kernels::Exp(w, w, n);
            for (int i = 0; i < n; ++i) w[i] = w[i] / (x[i] * s * std::sqrt(2 * std::numbers::pi));
        },
        [=](double x) { return ds::LogNormalPDF(x, mu, sigma); });
}
void LogNormalCDF(const TVec& X, TSample mu, TSample sigma, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::LogNormalCDF(x, mu, sigma); });
}
void LogNormalCDFInv(const TVec& P, TSample mu, TSample sigma, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::LogNormalCDFInv(p, mu, sigma); });
}

void LogWeibullPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // e^(z − e^z)/b, z = (a − X)/b, the two exponentials by the library's vector Exp a block
    // at a time
    const double ad = a, bd = b;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* t, double* w, int len) {
            std::array<double, DefaultBlockSize> z;
            for (int i = 0; i < len; ++i) z[i] = (ad - t[i]) / bd;
            kernels::Exp(z.data(), w, len);
            for (int i = 0; i < len; ++i) w[i] = z[i] - w[i];
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] /= bd;
        },
        [=](double x) { return ds::LogWeibullPDF(x, a, b); });
}
void LogWeibullCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // exp(−exp((a − X)/b)) by the library's vector Exp a block at a time
    const double ad = a, bd = b;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) w[i] = (ad - t[i]) / bd;
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = -w[i];
            kernels::Exp(w, w, len);
        },
        [=](double x) { return ds::LogWeibullCDF(x, a, b); });
}
void LogWeibullCDFInv(const TVec& P, TSample a, TSample b, TVec& Res) {
    // a − b·ln(−ln P), the scalar form element by element, so that a vector's quantiles are
    // those of its points one by one
    Map(P, Res, PComplex, [=](double p) { return ds::LogWeibullCDFInv(p, a, b); });
}

// Res := finish(x, t, k) for each x of X, with t = arg(x) and k the kernel's value at t, the
// kernel (a vector function of the library) taken a block at a time.
template <class Arg, class Kernel, class Finish>
void ApplyBlockKernel(const TVec& X, TVec& Res, Arg arg, Kernel kernel, Finish finish) {
    Apply(X, Res, [&](const TSample* x, TSample* r, int n) {
        std::array<double, DefaultBlockSize> t, k;
        for (int start = 0; start < n; start += DefaultBlockSize) {
            const int len = std::min(DefaultBlockSize, n - start);
            for (int i = 0; i < len; ++i) t[i] = arg(double(x[start + i]));
            kernel(t.data(), k.data(), len);
            for (int i = 0; i < len; ++i) r[start + i] = static_cast<TSample>(finish(double(x[start + i]), t[i], k[i]));
        }
    });
}

void MaxwellPDF(const TVec& X, TSample a, TVec& Res) {
    // √(2/π)·c²·e^(−c²/2)/a, c = X/a, the exponential by the library's vector Exp a block at
    // a time
    const double ad = a;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) {
                const double c = t[i] / ad;
                w[i] = -c * c / 2;
            }
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) {
                const double c = t[i] / ad;
                w[i] = std::sqrt(2 / std::numbers::pi) * c * c * w[i] / ad;
            }
        },
        [=](double x) { return ds::MaxwellPDF(x, a); });
}
void MaxwellCDF(const TVec& X, TSample a, TVec& Res) {
    // Erf(c/√2) − √2/√π·c·e^(−c²/2), c = X/a, with the vector Erf and Exp a block at a time,
    // where it agrees to 4 units in the last place with the scalar form; below c = 1 the
    // difference cancels, and the scalar form keeps the digits there. Its guards stand.
    const double ad = a;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* x, double* w, int len) {
            std::array<double, DefaultBlockSize> e;
            for (int i = 0; i < len; ++i) {
                const double c = x[i] / ad;
                w[i] = x[i] / ad / std::numbers::sqrt2;
                e[i] = -c * c / 2;
            }
            kernels::Erf(w, w, len);
            kernels::Exp(e.data(), e.data(), len);
            for (int i = 0; i < len; ++i) w[i] = w[i] - std::numbers::sqrt2 / std::sqrt(std::numbers::pi) * (x[i] / ad) * e[i];
        },
        [=](double x) { return ds::MaxwellCDF(x, ad); });
}
void MaxwellCDFInv(const TVec& P, TSample a, TVec& Res) {
    Map(P, Res, Unguarded, [=](double p) { return ds::MaxwellCDFInv(p, a); });
}

void NegBinomPDF(const TVec& X, TSample R, TSample P, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::NegBinomPDF(x, R, P); });
}
void NegBinomCDF(const TVec& X, TSample R, TSample P, TVec& Res) {
    MapInteger(X, Res, XComplex, Round, [=](int x) { return ds::NegBinomCDF(x, R, P); });
}
void NegBinomCDFInv(const TVec& Y, TSample R, TSample P, TVec& Res) {
    Map(Y, Res, YComplex, [=](double y) { return ds::NegBinomCDFInv(y, R, P); });
}

void NormalCDFInv(const TVec& P, TSample mu, TSample sigma, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) {
        // P = 0 and 1 take the vector inverse error function's values at -1 and 1, ∓INF.
        if (sigma > 0 && (p == 0 || p == 1))
            return (p == 0 ? -ds::DInf : ds::DInf) * sigma * std::numbers::sqrt2 + mu;
        if (!(p > 0 && p < 1 && sigma > 0)) return ds::NormalCDFInv(p, mu, sigma);  // outside, NaN, sigma <= 0
        // ErfInv((P − 0.5)/0.5)·sigma·√2 + mu where it agrees to 4 units in the last place with
        // the scalar form, which keeps the digits of the lower tail
        const double sd = sigma, md = mu;
        return kernels::WrittenOrKept(special::ErfInv((p - 0.5) / 0.5) * sd * std::numbers::sqrt2 + md,
                                      ds::NormalCDFInv(p, mu, sigma));
    });
}

void ParetoPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // a·b^a·X^(−a−1), the power of X by the library's vector power a block at a time, where
    // that agrees to 4 units in the last place with the scalar form; its guards stand
    const double ad = a, bd = b, factor = ad * Power(bd, ad);
    MapBlockFormula(
        X, Res, Unguarded,
        [=](const double* x, double* w, int n) {
            kernels::Pow(x, -ad - 1, w, n);
            for (int i = 0; i < n; ++i) w[i] = factor * w[i];
        },
        [=](double x) { return ds::ParetoPDF(x, a, b); });
}
void ParetoCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // 1 − (b/X)^a, the power by the library's vector power a block at a time; the scalar form
    // keeps the digits where the difference cancels, and its guards stand
    const double ad = a, bd = b;
    MapBlockFormula(
        X, Res, Unguarded,
        [=](const double* x, double* w, int n) {
            for (int i = 0; i < n; ++i) w[i] = bd / x[i];
            kernels::Pow(w, ad, w, n);
            for (int i = 0; i < n; ++i) w[i] = 1 - w[i];
        },
        [=](double x) { return ds::ParetoCDF(x, a, b); });
}
void ParetoCDFInv(const TVec& P, TSample a, TSample b, TVec& Res) {
    // b·(1 − P)^(−1/a), the power by the library's vector power a block at a time; the scalar
    // form keeps the digits where 1 − P rounds away those of a P next to 0, and its guards (NaN
    // for bad parameters and outside [0, 1], INF at 1) stand
    const double ad = a, bd = b;
    MapBlockFormula(
        P, Res, Unguarded,
        [=](const double* p, double* w, int n) {
            for (int i = 0; i < n; ++i) w[i] = 1 - p[i];
            kernels::Pow(w, -1 / ad, w, n);
            for (int i = 0; i < n; ++i) w[i] = bd * w[i];
        },
        [=](double p) { return ds::ParetoCDFInv(p, a, b); });
}

void PoissonCDF(const TVec& X, TSample lambda, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::PoissonCDF(x, lambda); });
}
void PoissonCDFInv(const TVec& P, TSample lambda, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::PoissonCDFInv(p, lambda); });
}

void PowerPDF(const TVec& X, TSample alpha, TSample beta, TVec& Res) {
    // alpha·beta^alpha·X^(alpha−1), the power of X by the library's vector power a block at a
    // time, where that agrees to 4 units in the last place with the scalar form; its guards stand
    const double a = alpha, b = beta, factor = a * Power(b, a);
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* x, double* w, int n) {
            kernels::Pow(x, a - 1, w, n);
            for (int i = 0; i < n; ++i) w[i] = factor * w[i];
        },
        [=](double x) { return ds::PowerPDF(x, alpha, beta); });
}
void PowerCDF(const TVec& X, TSample alpha, TSample beta, TVec& Res) {
    // (beta·X)^alpha by the library's vector power a block at a time, where that agrees to 4
    // units in the last place with the scalar form; its guards stand
    const double a = alpha, b = beta;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* x, double* w, int n) {
            for (int i = 0; i < n; ++i) w[i] = b * x[i];
            kernels::Pow(w, a, w, n);
        },
        [=](double x) { return ds::PowerCDF(x, alpha, beta); });
}
void PowerCDFInv(const TVec& P, TSample alpha, TSample beta, TVec& Res) {
    // exp(ln P/alpha)/beta, the logarithm and the exponential by the library's vector kernels
    // a block at a time, where that agrees to 4 units in the last place with the scalar form;
    // its guards (NaN for bad parameters and outside [0, 1], 0 at 0) stand
    const double a = alpha, b = beta;
    MapBlockFormula(
        P, Res, PComplex,
        [=](const double* p, double* w, int n) {
            kernels::Ln(p, w, n);
            for (int i = 0; i < n; ++i) w[i] = w[i] / a;
            kernels::Exp(w, w, n);
            for (int i = 0; i < n; ++i) w[i] = w[i] / b;
        },
        [=](double p) { return ds::PowerCDFInv(p, alpha, beta); });
}

void RayleighPDF(const TVec& X, TSample b, TVec& Res) {
    // X·e^(−X²/(2b²))/b², the exponential by the library's vector Exp a block at a time
    const double bd = b;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) w[i] = -(t[i] * t[i]) / (2 * (bd * bd));
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = t[i] * w[i] / (bd * bd);
        },
        [=](double x) { return ds::RayleighPDF(x, b); });
}
void RayleighCDF(const TVec& X, TSample b, TVec& Res) {
    // 1 − exp(−(X/b)²/2) by the library's vector Exp a block at a time; next to 0 the
    // difference cancels, and the scalar form keeps the digits there
    const double bd = b;
    MapBlockFormula(
        X, Res, XComplex,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) {
                const double c = t[i] / bd;
                w[i] = -(c * c) / 2;
            }
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = 1 - w[i];
        },
        [=](double x) { return ds::RayleighCDF(x, b); });
}
void RayleighCDFInv(const TVec& P, TSample b, TVec& Res) {
    // b·√(−2·ln(1 − P)) by the library's vector Ln and square root a block at a time; next to
    // 0, 1 − P drops the digits of P and the scalar form keeps them; P = 1 takes its INF
    const double bd = b;
    MapBlockFormula(
        P, Res, Unguarded,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) w[i] = 1 - t[i];
            kernels::Ln(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = -2 * w[i];
            kernels::Sqrt(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = bd * w[i];
        },
        [=](double p) { return ds::RayleighCDFInv(p, b); }, [](double p) { return p == 1; });
}

void StudentPDF(const TVec& X, int Nu, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::StudentPDF(x, Nu); });
}
void StudentCDF(const TVec& X, int Nu, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::StudentCDF(x, Nu); });
}
void StudentCDFInv(const TVec& P, int Nu, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::StudentCDFInv(p, Nu); });
}

void TriangularPDF(const TVec& X, TSample a, TSample b, TSample c, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::TriangularPDF(x, a, b, c); });
}
void TriangularCDF(const TVec& X, TSample a, TSample b, TSample c, TVec& Res) {
    Map(X, Res, XComplex, [=](double x) { return ds::TriangularCDF(x, a, b, c); });
}
void TriangularCDFInv(const TVec& P, TSample a, TSample b, TSample c, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::TriangularCDFInv(p, a, b, c); });
}

void UniformPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    CheckComplex(X, XComplex);
    if (a >= b) RaiseKorvaneError(" A >=B ");
    Map(X, Res, XComplex, [=](double x) { return ds::UniformPDF(x, a, b); });
}
void UniformCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    CheckComplex(X, XComplex);
    if (a >= b) RaiseKorvaneError(" A >=B ");
    Map(X, Res, XComplex, [=](double x) { return ds::UniformCDF(x, a, b); });
}

void WeibullPDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // a·b·X^(b−1)·exp(−a·X^b), the two powers by the library's vector power and the
    // exponential by its vector Exp a block at a time; where the density leaves the range the
    // scalar form keeps the digits. Its values at and below 0 (INF, a, 0) stand.
    const double ad = a, bd = b;
    MapBlockFormula(
        X, Res, Unguarded,
        [=](const double* t, double* w, int len) {
            std::array<double, DefaultBlockSize> p;
            kernels::Pow(t, bd - 1, p.data(), len);
            kernels::Pow(t, bd, w, len);
            for (int i = 0; i < len; ++i) w[i] = -(ad * w[i]);
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = ad * bd * p[i] * w[i];
        },
        [=](double x) { return ds::WeibullPDF(x, a, b); }, [](double x) { return !(x > 0); });
}
void WeibullCDF(const TVec& X, TSample a, TSample b, TVec& Res) {
    // 1 − exp(−a·X^b) by the library's vector power and Exp a block at a time; next to 0 the
    // difference cancels, and the scalar form keeps the digits there. Its 0 below 0 stands.
    const double ad = a, bd = b;
    MapBlockFormula(
        X, Res, Unguarded,
        [=](const double* t, double* w, int len) {
            kernels::Pow(t, bd, w, len);
            for (int i = 0; i < len; ++i) w[i] = -(ad * w[i]);
            kernels::Exp(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = 1 - w[i];
        },
        [=](double x) { return ds::WeibullCDF(x, a, b); }, [](double x) { return !(x >= 0); });
}
void WeibullCDFInv(const TVec& P, TSample a, TSample b, TVec& Res) {
    // (−ln(1 − P)/a)^(1/b) by the library's vector Ln and power a block at a time; next to 0,
    // 1 − P drops the digits of P and the scalar form keeps them. Its 0 at P = 0 and INF at
    // P = 1 stand.
    const double ad = a, bd = b;
    MapBlockFormula(
        P, Res, Unguarded,
        [=](const double* t, double* w, int len) {
            for (int i = 0; i < len; ++i) w[i] = 1 - t[i];
            kernels::Ln(w, w, len);
            for (int i = 0; i < len; ++i) w[i] = -w[i] / ad;
            kernels::Pow(w, 1 / bd, w, len);
        },
        [=](double p) { return ds::WeibullCDFInv(p, a, b); }, OutsideOpenUnit);
}

// ---- Real points of the discrete uniform distribution ----

void UniformDPDF(const TVec& X, int N, TVec& Res) {
    CheckComplex(X, XComplex);
    if (N <= 0) return FillNaN(X, Res);
    // Mass 1/N on the whole numbers 1 .. N only.
    Map(X, Res, XComplex, [=](double x) {
        if (std::isnan(x)) return DNaN;
        return x == std::nearbyint(x) && x >= 1 && x <= N ? 1.0 / N : 0.0;
    });
}

void UniformDCDF(const TVec& X, int N, TVec& Res) {
    CheckComplex(X, XComplex);
    if (N <= 0) return FillNaN(X, Res);
    Map(X, Res, XComplex, [=](double x) {
        if (std::isnan(x)) return DNaN;
        if (x > N) return 1.0;
        const double whole = std::floor(x);
        return whole < 1 ? 0.0 : whole / N;
    });
}

void UniformDCDFInv(const TVec& P, int N, TVec& Res) {
    CheckComplex(P, PComplex);
    if (N < 1) return FillNaN(P, Res);
    Map(P, Res, PComplex, [=](double p) { return ds::UniformDCDFInv(p, N); });
}

// ---- The normal distribution in blocks ----

void NormalPDF(const TVec& X, TSample mu, TSample sigma, TVec& Res) {
    if (!(sigma > 0)) return FillNaN(X, Res);
    // exp(−z²/2)/(sigma·√(2π)), z = (x − mu)/sigma, the exponentials a block at a time. An
    // exponential below the normal range (subnormal or flushed to 0) holds few digits or
    // none, and a subnormal sigma·√(2π) few, which the division carries into a quotient
    // that may lie well inside the range: there the block value stands only within 4 units
    // in the last place of the density taken in long double, as in the scalar form.
    const double m = mu, s = sigma;
    const double denominator = s * std::sqrt(2 * std::numbers::pi);
    ApplyBlockKernel(
        X, Res,
        [=](double x) {
            const double z = (x - m) / s;
            return -z * z / 2;
        },
        [](const double* t, double* e, int len) { kernels::Exp(t, e, len); },
        [=](double x, double, double e) {
            const double written = e / denominator;
            if (!ds::detail::NormalDensityLeavesRange(e, denominator)) return written;
            return kernels::WrittenOrKept(written, ds::detail::NormalDensityWide(x, m, s));
        });
}

void NormalCDF(const TVec& X, TSample mu, TSample sigma, TVec& Res) {
    CheckComplex(X, XComplex);
    if (!(sigma > 0)) return FillNaN(X, Res);
    // (Erf((X − mu)·(√2/2)/sigma) + 1)/2 with the vector Erf, a block at a time, where it agrees
    // to 4 units in the last place with the scalar form; in the lower tail Erf + 1 cancels and
    // the scalar form (Φ(z) there) keeps the digits.
    const double m = mu, s = sigma;
    ApplyBlockKernel(
        X, Res, [=](double x) { return (x - m) * (std::numbers::sqrt2 / 2) / s; },
        [](const double* t, double* e, int len) { kernels::Erf(t, e, len); },
        [=](double x, double, double e) { return kernels::WrittenOrKept((e + 1) / 2, ds::NormalCDF(x, m, s)); });
}

// ---- Integer points through tables ----

void PoissonPDF(const TVec& X, TSample lambda, TVec& Res) {
    CheckComplex(X, XComplex);
    constexpr TIntRounding Trunc = TIntRounding::Trunc;
    int lo, hi;
    PointRange(X.Values(), X.Length(), Trunc, lo, hi);
    if (!WorthATable(lo, hi, X.Length()))
        return MapInteger(X, Res, XComplex, Trunc, [=](int x) { return ds::PoissonPDF(x, lambda); });
    TVec* table = nullptr;
    TFreeItGuard guard(table);
    CreateIt(table);
    table->Size(hi - lo + 1);
    TSample* t = table->Values();
    for (int k = lo; k <= hi; ++k) t[k - lo] = static_cast<TSample>(ds::PoissonPDF(k, lambda));
    Apply(X, Res, [&](const TSample* x, TSample* r, int n) {
        for (int i = 0; i < n; ++i) r[i] = std::isnan(x[i]) ? NaN : t[IntegerPoint(x[i], Trunc) - lo];
    });
}

void ZipfPDF(const TVec& X, TSample s, int N, TVec& Res) {
    // The normaliser once for all elements.
    const double norm = s > 0 && N > 0 ? ds::ZipfNorm(N, s) : DNaN;
    MapInteger(X, Res, ZipfXComplex, Round, [=](int x) { return ds::ZipfPDF(x, s, N, norm); });
}

void ZipfCDF(const TVec& X, TSample s, int N, TVec& Res) {
    MapInteger(X, Res, ZipfXComplex, Round, [=](int x) { return ds::ZipfCDF(x, s, N); });
}

void ZipfCDFInv(const TVec& P, TSample s, int N, TVec& Res) {
    Map(P, Res, PComplex, [=](double p) { return ds::ZipfCDFInv(p, s, N); });
}
