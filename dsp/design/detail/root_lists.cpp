#include "dsp/design/detail/root_lists.h"

#include <algorithm>

#include "numeric/core/controller.h"
#include "numeric/math/polynomials.h"
#include "numeric/vector/vec.h"

namespace design_detail {

TRootList ReadRoots(const TVec& V) {
    TRootList roots(static_cast<size_t>(V.Length()));
    for (int i = 0; i < V.Length(); ++i)
        roots[i] = V.Complex() ? TComplex(V.CValues()[i].Re, V.CValues()[i].Im) : TComplex(V.Values()[i], 0);
    return roots;
}

void WriteRoots(const TRootList& Roots, TVec& V) {
    V.Size(static_cast<int>(Roots.size()), true);
    for (size_t i = 0; i < Roots.size(); ++i)
        V.CValues()[i] = TCplx(static_cast<TSample>(Roots[i].real()), static_cast<TSample>(Roots[i].imag()));
}

TComplex ProductOfDifferences(const TComplex& x, const TRootList& Roots) {
    TComplex product(1, 0);
    for (const TComplex& r : Roots) product *= x - r;
    return product;
}

namespace {

// The roots by PolyRoots, in the sample type.
TRootList PolyRootsOf(const std::vector<TComplex>& Coeff, bool Complex) {
    TVec *coeff = nullptr, *roots = nullptr;
    CreateIt(coeff, roots);
    TFreeItGuard guard(coeff, roots);
    coeff->Size(static_cast<int>(Coeff.size()), Complex);
    for (size_t i = 0; i < Coeff.size(); ++i) {
        if (Complex)
            coeff->CValues()[i] =
                TCplx(static_cast<TSample>(Coeff[i].real()), static_cast<TSample>(Coeff[i].imag()));
        else
            coeff->Values()[i] = static_cast<TSample>(Coeff[i].real());
    }
    PolyRoots(*roots, *coeff);
    return ReadRoots(*roots);
}

// The roots of a polynomial with complex coefficients (leading one non-zero) of degree 2
// and above, where PolyRoots would need the complex eigen-solver, which this platform does
// not serve: the closed form for degree 2, the Aberth-Ehrlich iteration above.
TRootList ComplexRoots(const std::vector<TComplex>& c) {
    const size_t n = c.size() - 1;
    if (n == 2) {
        const TComplex b = c[1] / c[0], q = c[2] / c[0];
        TComplex root = std::sqrt(b * b - 4.0 * q);
        if (std::real(std::conj(b) * root) < 0) root = -root;  // no cancellation in -b - root
        const TComplex r1 = (-b - root) / 2.0;
        return {r1, r1 == TComplex(0, 0) ? TComplex(0, 0) : q / r1};
    }
    // Start on a circle of the Fujiwara bound's radius, which keeps |z|^n representable.
    double bound = 0;
    for (size_t i = 1; i <= n; ++i) bound = std::max(bound, std::pow(std::abs(c[i] / c[0]), 1.0 / double(i)));
    bound = bound > 0 ? bound : 1;
    TRootList z(n);
    for (size_t k = 0; k < n; ++k) z[k] = std::polar(bound, 2 * 3.141592653589793 * double(k) / double(n) + 0.4);
    for (int iteration = 0; iteration < 500; ++iteration) {
        double largest = 0;
        for (size_t k = 0; k < n; ++k) {
            TComplex p = c[0], dp = 0;
            for (size_t i = 1; i <= n; ++i) {
                dp = dp * z[k] + p;
                p = p * z[k] + c[i];
            }
            if (p == TComplex(0, 0)) continue;
            TComplex sum = 0;
            for (size_t j = 0; j < n; ++j)
                if (j != k) sum += 1.0 / (z[k] - z[j]);
            const TComplex ratio = p / dp, step = ratio / (1.0 - ratio * sum);
            z[k] -= step;
            largest = std::max(largest, std::abs(step) / std::max(1.0, std::abs(z[k])));
        }
        if (largest < 1e-15) break;
    }
    return z;
}

}  // namespace

TRootList PolynomialRoots(const std::vector<TComplex>& Coeff) {
    if (Coeff.size() <= 1) return {};
    bool complex = false;
    for (const TComplex& c : Coeff) complex = complex || c.imag() != 0;
    if (complex) {
        // Leading zero coefficients give roots at infinity, left as 0 like PolyRoots does.
        size_t first = 0;
        while (first < Coeff.size() && Coeff[first] == TComplex(0, 0)) ++first;
        const std::vector<TComplex> trimmed(Coeff.begin() + static_cast<std::ptrdiff_t>(first), Coeff.end());
        // Degree 1 needs no eigenvalues: PolyRoots' own steps (leading coefficient made -1).
        if (trimmed.size() <= 2) return PolyRootsOf(Coeff, true);
        TRootList roots = ComplexRoots(trimmed);
        roots.resize(Coeff.size() - 1, TComplex(0, 0));
        return roots;
    }
    return PolyRootsOf(Coeff, false);
}

}  // namespace design_detail
