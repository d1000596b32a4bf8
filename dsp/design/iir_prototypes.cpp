#include "dsp/design/iir_prototypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/design/detail/complete_elliptic.h"
#include "dsp/design/detail/root_lists.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/errors.h"
#include "numeric/core/controller.h"
#include "numeric/math/elliptic.h"
#include "numeric/math/polynomials.h"
#include "numeric/math/optimization.h"
#include "numeric/vector/vec.h"

using namespace design_detail;

namespace {

// θ_k = (2k - 1)·π/(2N) + π/2.
double Angle(int k, int N) { return (2.0 * k - 1) * std::numbers::pi / (2.0 * N) + std::numbers::pi / 2; }

// ∏(-r) over the list.
TComplex NegatedProduct(const TRootList& Roots) { return ProductOfDifferences(TComplex(0, 0), Roots); }

double RippleFactor(TSample Db) { return std::sqrt(std::pow(10.0, 0.1 * Db) - 1); }

// The nome series of the parameter m with K(m)/K(1 - m) = T: with q = e^(-π·T) the
// series give 1 - m, with q = e^(-π/T) they give m; each converges fast on its own side
// of T = 1. Returns m and stores 1 - m in M1, both to full relative accuracy, which a
// search over m cannot reach near 0 and 1.
double EllipticDegree(double T, double& M1) {
    auto series = [](double q) {
        double num = 0, den = 1;
        for (int i = 0; i < 8; ++i) num += std::pow(q, i * (i + 1.0));
        for (int i = 1; i < 8; ++i) den += 2 * std::pow(q, double(i) * i);
        return 16 * q * std::pow(num / den, 4);
    };
    if (T >= 1) {
        M1 = series(std::exp(-std::numbers::pi * T));
        return 1 - M1;
    }
    const double m = series(std::exp(-std::numbers::pi / T));
    M1 = 1 - m;
    return m;
}

}  // namespace

void ButterworthPrototype(int Order, TVec& Z, TVec& P, TSample& K) {
    P.Size(Order, true);
    TRootList p(static_cast<size_t>(std::max(Order, 0)));
    for (int k = 1; k <= Order / 2; ++k) {
        p[2 * k - 2] = std::polar(1.0, Angle(k, Order));
        p[2 * k - 1] = std::conj(p[2 * k - 2]);
    }
    if (Order % 2) p[Order - 1] = -1;
    K = static_cast<TSample>(NegatedProduct(p).real());
    Z.Size(0, true);
    WriteRoots(p, P);
}

void ChebyshevIPrototype(int Order, TSample Rp, TVec& Z, TVec& P, TSample& K) {
    P.Size(Order, true);
    const double eps = RippleFactor(Rp);
    const double mu = std::asinh(1 / eps) / Order;
    TRootList p(static_cast<size_t>(std::max(Order, 0)));
    for (int k = 1; k <= Order; ++k)
        p[k - 1] = TComplex(std::sinh(mu) * std::cos(Angle(k, Order)), std::cosh(mu) * std::sin(Angle(k, Order)));
    double gain = NegatedProduct(p).real();
    if (Order % 2 == 0) gain /= std::sqrt(eps * eps + 1);
    K = static_cast<TSample>(gain);
    Z.Size(0, true);
    WriteRoots(p, P);
}

void ChebyshevIIPrototype(int Order, TSample Rs, TVec& Z, TVec& P, TSample& K) {
    P.Size(Order, true);
    const int N = Order;
    const double a = RippleFactor(Rs);
    const double mu = std::asinh(a) / N;
    auto phi = [N](int i) { return (2.0 * i + 1) * std::numbers::pi / (2.0 * N); };
    TRootList z, p(static_cast<size_t>(std::max(N, 0)));
    if (N % 2) {
        for (int i = 0; i <= (N - 3) / 2; ++i) {
            z.push_back(TComplex(0, 1 / std::cos(phi(i))));
            z.push_back(TComplex(0, 1 / std::cos((2.0 * N - 2 * i - 1) * std::numbers::pi / (2.0 * N))));
        }
    } else {
        for (int i = 0; i < N; ++i) z.push_back(TComplex(0, 1 / std::cos(phi(i))));
    }
    for (int i = 0; i < N; ++i) {
        const TComplex q(std::sinh(mu) * std::cos(phi(i) + std::numbers::pi / 2), std::cosh(mu) * std::sin(phi(i) + std::numbers::pi / 2));
        p[i] = 1.0 / q;
    }
    K = static_cast<TSample>((NegatedProduct(p) / NegatedProduct(z)).real());
    WriteRoots(z, Z);
    WriteRoots(p, P);
}

TSample EllipticModulusCost(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const> ObjConsts) {
    (void)ObjConsts;
    const double t = Consts[0];
    const double m = std::clamp(double(Pars.Values()[0]), 0.0, 1.0);
    if (m <= EPS) return static_cast<TSample>(std::fabs(t));
    if (m + EPS >= 1) return std::numeric_limits<TSample>::max();
    TSample e;
    const double km = EllipComplete(static_cast<TSample>(m), EPS, e);
    const double km1 = EllipComplete(static_cast<TSample>(1 - m), EPS, e);
    return static_cast<TSample>(std::fabs(km / km1 - t));
}

TSample EllipticPoleCost(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const> ObjConsts) {
    (void)ObjConsts;
    TSample sn, cn, dn;
    EllipJacoby(Pars.Values()[0], Consts[1], EPS, sn, cn, dn);
    return static_cast<TSample>(std::fabs(Consts[0] - double(sn) / cn));
}

void EllipticPrototype(int Order, TSample Rp, TSample Rs, TVec& Z, TVec& P, TSample& K) {
    if (Order < 1 || Order > MaxIirOrder) RaiseKorvaneError("not (1 < Order < MaxIirOrder)");
    const int N = Order;
    if (N == 1) {
        const TRootList p{TComplex(-std::sqrt(1 / (std::pow(10.0, 0.1 * Rp) - 1)), 0)};
        K = static_cast<TSample>(-p[0].real());
        Z.Size(0, true);
        WriteRoots(p, P);
        return;
    }
    const double ep = RippleFactor(Rp), es = RippleFactor(Rs);
    const double k1 = ep / es;
    const double k1p = std::sqrt(1 - k1 * k1);
    // k1' = 1: no ripple; 0 or not a number: the ripple is not below the attenuation.
    if (!(k1p < 1 && k1p > 0)) RaiseKorvaneError("Ripple out of range!");
    const double kk1 = CompleteK(k1 * k1);
    // K(k1'²). Below k1² = 1e-6 the rounded k1'² keeps only the digits of 1 - k1² that
    // remain beside 1 (K then loses 1e-11 of its value at 60 dB of attenuation, 1e-7 at
    // 100 dB, 1e-3 at 140 dB, and the single build rounds k1'² to 1 and K to infinity):
    // there K(1 - k1²) comes from its expansion, which keeps them.
    const double kk1p = k1 * k1 < 1e-6 ? CompleteKComplement(k1 * k1) : CompleteK(k1p * k1p);
    const double target = N * kk1 / kk1p;
    // K(m)/K(1 - m) = target. A search over m (EllipticModulusCost) places m only to its
    // absolute tolerance, while high orders with small attenuations put m within 1e-5 to
    // 1e-11 of 1; the nome series give m and 1 - m to full relative accuracy.
    double m1;
    const TSample m = static_cast<TSample>(EllipticDegree(target, m1));
    const double km = CompleteKComplement(m1);
    TSampleArray x{static_cast<TSample>(CompleteK(m1))};
    const TSample poleConsts[2] = {static_cast<TSample>(1 / ep), static_cast<TSample>(k1p * k1p)};
    TSample fmin;
    TOptStopReason reason;
    Simplex(EllipticPoleCost, x, poleConsts, {}, fmin, reason, 50, EPS, nullptr);
    const double v0 = km * x[0] / (N * kk1);
    TSample sv, cv, dv;
    EllipJacoby(static_cast<TSample>(v0), static_cast<TSample>(m1), EPS, sv, cv, dv);
    TRootList z, p;
    for (int i = N % 2 ? 0 : 1; i < N; i += 2) {
        TSample s, c, d;
        EllipJacoby(static_cast<TSample>(i * km / N), m, EPS, s, c, d);
        if (std::fabs(s) > EPS) {
            const TComplex zero(0, 1 / (std::sqrt(double(m)) * s));
            z.push_back(zero);
            z.push_back(std::conj(zero));
        }
        const double den = 1 - double(d * sv) * (d * sv);
        const TComplex pole(-double(c) * d * sv * cv / den, -double(s) * dv / den);
        if (N % 2 && std::fabs(pole.imag()) <= 2 * EPS) {
            p.push_back(pole.real());
        } else {
            p.push_back(pole);
            if (N % 2 == 0 || int(p.size()) < N) p.push_back(std::conj(pole));
        }
    }
    double gain = (NegatedProduct(p) / NegatedProduct(z)).real();
    if (N % 2 == 0) gain /= std::sqrt(ep * ep + 1);
    K = static_cast<TSample>(gain);
    WriteRoots(z, Z);
    WriteRoots(p, P);
}

void BesselPrototype(int Order, TVec& Z, TVec& P, TSample& K) {
    K = 1;
    Z.Size(0, true);
    if (Order <= 0) {
        P.Size(0, true);
        return;
    }
    const int N = Order;
    // (2N)!/N! as the product (N + 1)(N + 2)…(2N).
    TSample product = 1;
    for (int k = N + 1; k <= 2 * N; ++k) product *= static_cast<TSample>(k);
    // Where the product leaves the sample type's range (the single build from N = 25; θ_N's
    // own coefficients follow from N = 29), the variable is scaled by c = 2^j, j = e div N
    // for the product m·2^e: the roots of θ_N(c·t)/c^N, whose recursion only divides each
    // (2n - 1) by c, are the roots of θ_N divided by c, and the factor becomes
    // c·2/((2N)!/N!)^(1/N) = 2·2^(j - e/N)/m^(1/N). Powers of two leave every other rounding
    // as it was.
    int exponent = 0;
    TSample mantissa = 1;
    const bool scaled = !std::isfinite(product);
    if (scaled) {
        for (int k = N + 1; k <= 2 * N; ++k) {
            int e = 0;
            mantissa = std::frexp(mantissa * static_cast<TSample>(k), &e);
            exponent += e;
        }
    }
    const int j = scaled ? exponent / N : 0;
    const TSample c = std::ldexp(TSample(1), j);
    // The reverse Bessel polynomial θ_N (highest power first), by θ_n = (2n - 1)·θ_(n-1) + s²·θ_(n-2).
    TVec *older = nullptr, *old = nullptr, *next = nullptr;
    CreateIt(older, old, next);
    TFreeItGuard guard(older, old, next);
    older->Size(1);
    older->Values()[0] = 1;
    old->Size(2);
    old->Values()[0] = 1;
    old->Values()[1] = 1 / c;
    for (int n = 2; n <= N; ++n) {
        next->Size(n + 1);
        next->SetZero();
        const TSample w = static_cast<TSample>(2 * n - 1) / c;
        for (int i = 0; i < older->Length(); ++i) next->Values()[i] += older->Values()[i];
        for (int i = 0; i < old->Length(); ++i) next->Values()[i + 1] += w * old->Values()[i];
        std::swap(older, old);
        std::swap(old, next);
    }
    PolyRoots(P, *old);
    const TSample factor =
        scaled ? 2 * std::exp2(static_cast<TSample>(j * N - exponent) / static_cast<TSample>(N)) /
                     std::pow(mantissa, TSample(1) / static_cast<TSample>(N))
               : 2 / std::pow(product, TSample(1) / static_cast<TSample>(N));
    P.Mul(factor);
}
