/*
 * Each band function turns its frequencies into the coefficients of an all-pass ratio N/D and
 * picks a reference point, then hands both to MapAndNormalise. That step replaces the zeros and
 * poles through ZpkAllpassMap and only afterwards derives K from the mapped roots, so the K passed
 * in by the caller has no influence there. Roots are solved in double precision; the coefficients
 * and the final roots are rounded to the sample type.
 */
#include "dsp/design/digital_transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/design/detail/root_lists.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"

using namespace design_detail;

namespace {

// Each root r gives the m - 1 roots of N - r·D, so three coefficients turn 4 roots into 8. With N
// = (1, -a) and D = (-a, 1), r = -1 gives (1 - a, 1 - a), whose root is again -1.
TRootList MapRoots(const TRootList& Roots, const TRootList& D, const TRootList& N) {
    const size_t m = std::max(D.size(), N.size());
    TRootList mapped;
    mapped.reserve(Roots.size() * (m - 1));
    for (const TComplex& r : Roots) {
        std::vector<TComplex> coeff(m, TComplex(0, 0));
        for (size_t i = 0; i < D.size(); ++i) coeff[i] -= r * D[i];
        for (size_t i = 0; i < N.size(); ++i) coeff[i] += N[i];
        const TRootList roots = PolynomialRoots(coeff);
        mapped.insert(mapped.end(), roots.begin(), roots.end());
    }
    return mapped;
}

// The substitution with real coefficients, then K := 1/response at V.
void MapAndNormalise(TVec& Z, TVec& P, TSample& K, std::initializer_list<double> N, std::initializer_list<double> D,
                     const TCplx& V) {
    TVec *n = nullptr, *d = nullptr;
    CreateIt(n, d);
    TFreeItGuard guard(n, d);
    n->Size(static_cast<int>(N.size()));
    d->Size(static_cast<int>(D.size()));
    int i = 0;
    for (double x : N) n->Values()[i++] = static_cast<TSample>(x);
    i = 0;
    for (double x : D) d->Values()[i++] = static_cast<TSample>(x);
    ZpkAllpassMap(Z, P, K, *d, *n);
    K = static_cast<TSample>(1.0 / ZpkResponse(Z, P, V));
}

double Cot(double x) { return 1 / std::tan(x); }

// The band edges f1 < f2 from Bw = f2 - f1 and Wo = √(f1·f2).
void BandEdges(double Bw, double Wo, double& f1, double& f2) {
    // The positive solution of f² + Bw·f = Wo²: Bw = 0.3 and Wo = 0.2 give 0.25 - 0.15 = 0.1,
    // hence f2 = 0.4.
    f1 = std::sqrt(Bw * Bw + 4 * Wo * Wo) / 2 - Bw / 2;
    f2 = f1 + Bw;
}

}  // namespace

void ZpkAllpassMap(TVec& Z, TVec& P, TSample& K, const TVec& D, const TVec& N) {
    (void)K;
    const TRootList d = ReadRoots(D), n = ReadRoots(N);
    // Both lists are mapped before either vector is overwritten.
    const TRootList z = MapRoots(ReadRoots(Z), d, n), p = MapRoots(ReadRoots(P), d, n);
    WriteRoots(z, Z);
    WriteRoots(p, P);
}

void ZpkDigitalLpToLp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Fc) {
    const double tp = std::numbers::pi * Fp, w = std::numbers::pi * Fc;
    // Equal cut-offs give alpha = 0, and the substitution leaves the roots where they are.
    const double alpha = std::sin((tp - w) / 2) / std::sin((tp + w) / 2);
    MapAndNormalise(Z, P, K, {1, -alpha}, {-alpha, 1}, TCplx(1, 0));
}

void ZpkDigitalLpToHp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Fc) {
    const double tp = std::numbers::pi * Fp, w = std::numbers::pi * Fc;
    // For Fp + Fc = 1 alpha is 0 and each root r simply becomes -r.
    const double alpha = -std::cos((tp + w) / 2) / std::cos((tp - w) / 2);
    MapAndNormalise(Z, P, K, {-1, -alpha}, {alpha, 1}, TCplx(-1, 0));
}

void ZpkDigitalLpToBp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Bw, TSample Wo) {
    double f1, f2;
    BandEdges(Bw, Wo, f1, f2);
    const double w1 = std::numbers::pi * f1, w2 = std::numbers::pi * f2, tp = std::numbers::pi * Fp;
    // A band as wide as Fp gives k = 1, hence a2 = 0.
    const double k = Cot((w2 - w1) / 2) * std::tan(tp / 2);
    const double alpha = std::cos((w2 + w1) / 2) / std::cos((w2 - w1) / 2);
    const double a1 = 2 * alpha * k / (k + 1), a2 = (k - 1) / (k + 1);
    // The lowpass's DC point lands at the geometric mean of the prewarped edges, not at their
    // arithmetic middle.
    const double centre =
        std::numbers::pi * Unwarp(std::sqrt(double(Prewarp(TSample(f1), 2)) * double(Prewarp(TSample(f2), 2))), 2);
    const TCplx v(static_cast<TSample>(std::cos(centre)), static_cast<TSample>(std::sin(centre)));
    MapAndNormalise(Z, P, K, {-1, a1, -a2}, {a2, -a1, 1}, v);
}

void ZpkDigitalLpToBs(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Bw, TSample Wo) {
    double f1, f2;
    BandEdges(Bw, Wo, f1, f2);
    const double w1 = std::numbers::pi * f1, w2 = std::numbers::pi * f2, tp = std::numbers::pi * Fp;
    // The tangent replaces the bandpass's cotangent. N equals D at both 1 and -1, so DC and
    // Nyquist both take the lowpass's DC response.
    const double k = std::tan((w2 - w1) / 2) * std::tan(tp / 2);
    const double alpha = std::cos((w2 + w1) / 2) / std::cos((w2 - w1) / 2);
    const double a1 = 2 * alpha / (1 + k), a2 = (1 - k) / (1 + k);
    MapAndNormalise(Z, P, K, {1, -a1, a2}, {a2, -a1, 1}, TCplx(1, 0));
}
