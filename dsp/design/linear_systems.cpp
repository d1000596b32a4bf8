#include "dsp/design/linear_systems.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/design/detail/root_lists.h"
#include "dsp/design/state_space_zeros.h"
#include "dsp/routines/measures.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/polynomials.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

using namespace design_detail;

namespace {

TComplex ValueAt(const TVec& V, int i) {
    return V.Complex() ? TComplex(V.CValues()[i].Re, V.CValues()[i].Im) : TComplex(V.Values()[i], 0);
}

}  // namespace

TSample PairTol(const TVec& V) {
    constexpr double c = TPrecisionTraits::Single ? 100.0 : 1e6;
    double norm = 0;
    for (int i = 0; i < V.Length(); ++i) norm += std::norm(ValueAt(V, i));
    return static_cast<TSample>((c * V.Length() * std::sqrt(norm) + 1) * EPS);
}

TSample Prewarp(TSample F, TSample FS) {
    return static_cast<TSample>(2.0 * FS * std::tan(std::numbers::pi * F / 2));
}

TSample Unwarp(TSample W, TSample FS) {
    return static_cast<TSample>(2.0 / std::numbers::pi * std::atan(W / (2.0 * FS)));
}

void ZpkToTf(const TVec& Z, const TVec& P, TSample K, TVec& Num, TVec& Den) {
    if (P.Length() == 0) RaiseKorvaneError("p.Length = 0");
    if (Z.Length() > P.Length()) RaiseKorvaneError("z.Length > p.Length");
    const int np = P.Length(), nz = Z.Length();
    TVec *den = nullptr, *num = nullptr;
    CreateIt(den, num);
    TFreeItGuard guard(den, num);
    PolyCoeff(P, *den);
    if (nz > 0) PolyCoeff(Z, *num);
    Num.Size(np + 1);
    Num.SetZero();
    if (nz == 0) {
        Num.Values()[np] = K;
    } else {
        for (int i = 0; i <= nz; ++i) Num.Values()[np - nz + i] = static_cast<TSample>(K * ValueAt(*num, i).real());
    }
    Den.Size(np + 1);
    for (int i = 0; i <= np; ++i) Den.Values()[i] = static_cast<TSample>(ValueAt(*den, i).real());
}

void TfToZpk(const TVec& Num, const TVec& Den, TVec& Z, TVec& P, TSample& K) {
    if (Den.Length() < Num.Length()) throw Exception("num.Length > den.Length");
    if (Num.Length() == 0) throw Exception("num.Length = 0");
    if (std::fabs(ValueAt(Den, 0).real()) < EPS) throw Exception("abs(den[0]) < EPS");
    if (Num.Complex() != Den.Complex()) throw Exception("num.Complex <> den.Complex");
    const bool complex = Num.Complex();
    const int n = Den.Length();
    // The normalised coefficients as the sample type stores them: the core's complex
    // division for complex data, a real division otherwise.
    auto normalised = [&](const TVec& V, int i) -> TComplex {
        if (!complex) return TComplex(V.Values()[i] / Den.Values()[0], 0);
        const TCplx q = V.CValues()[i] / Den.CValues()[0];
        return TComplex(q.Re, q.Im);
    };
    std::vector<TComplex> den(static_cast<size_t>(n)), num(static_cast<size_t>(n), TComplex(0, 0));
    for (int i = 0; i < n; ++i) den[i] = normalised(Den, i);
    for (int i = 0; i < Num.Length(); ++i) num[i] = normalised(Num, i);
    // Drop the leading zero coefficients of the numerator; the first one left is the gain.
    size_t first = 0;
    while (first < num.size() && num[first] == TComplex(0, 0)) ++first;
    num.erase(num.begin(), num.begin() + static_cast<std::ptrdiff_t>(first));
    const TRootList poles = PolynomialRoots(den);
    const TRootList zeros = PolynomialRoots(num);
    K = num.empty() ? TSample(0)
                    : static_cast<TSample>(complex ? Abs(TCplx(TSample(num[0].real()), TSample(num[0].imag())))
                                                   : num[0].real());
    WriteRoots(zeros, Z);
    WriteRoots(poles, P);
}

void TfToSs(const TVec& Num, const TVec& Den, TRix& A, TVec& B, TVec& C, TSample& D) {
    if (Num.Length() != Den.Length()) throw Exception("Num.Lenght <> Den.Length");
    if (Num.Length() == 0) {
        A.Size(0, 0);
        B.Size(0);
        C.Size(0);
        D = 0;
        return;
    }
    const TSample lead = static_cast<TSample>(ValueAt(Den, 0).real());
    // A leading coefficient of 0 would divide the system by zero (infinite or NaN entries).
    if (lead == 0) throw Exception("abs(den[0]) < EPS");
    const int n = Num.Length() - 1;
    // The normalised coefficients and C in the sample type, each step rounded as it is stored.
    std::vector<TSample> num(static_cast<size_t>(n) + 1), a(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        num[i] = static_cast<TSample>(ValueAt(Num, i).real()) / lead;
        a[i] = static_cast<TSample>(ValueAt(Den, i).real()) / lead;
    }
    A.Size(n, n);
    A.SetZero();
    B.Size(n);
    B.SetZero();
    C.Size(n);
    const TSample d = num[0];
    for (int j = 0; j < n; ++j) {
        A(0, j) = -a[j + 1];
        const TSample scaled = d * a[j + 1];
        C.Values()[j] = num[j + 1] - scaled;
    }
    for (int i = 1; i < n; ++i) A(i, i - 1) = 1;
    if (n > 0) B.Values()[0] = 1;
    D = d;
}

void SsToZpk(const TRix& A, const TVec& B, const TVec& C, TSample D, TVec& Z, TVec& P, TSample& K) {
    if (A.Length() == 0) {
        K = D;
        return;
    }
    TRix* work = nullptr;
    TVec* poles = nullptr;
    CreateIt(work, poles);
    TFreeItGuard guard(work, poles);
    work->Copy(A);
    work->Eig(*poles, mtGeneral);
    SsZeros(Z, K, A, D, C, B);
    WriteRoots(ReadRoots(*poles), P);
}

TSample ZpkResponse(const TVec& Z, const TVec& P, const TCplx& V) {
    const TComplex v(V.Re, V.Im);
    return static_cast<TSample>((ProductOfDifferences(v, ReadRoots(Z)) / ProductOfDifferences(v, ReadRoots(P))).real());
}

TSample ZpkResponse(const TVec& Z, const TVec& P, TSample V) { return ZpkResponse(Z, P, TCplx(V, 0)); }

namespace {

// Complex values first, each conjugate pair with its negative imaginary part first, then
// the values within PairTol of the real axis as exact reals in ascending order. SortRoots
// orders equal complex values by their imaginary part, which puts a repeated pair as
// (a - bj, a - bj, a + bj, a + bj) (the zeros of every all-pole bandstop); each value is
// therefore followed by its nearest conjugate afterwards.
// A real vector is sorted ascending in place and stays real.
void PairSort(TVec& V) {
    if (!V.Complex()) {
        SortRoots(V, PairTol(V));
        return;
    }
    SortRoots(V, PairTol(V));
    TRootList values = ReadRoots(V);
    size_t complexCount = 0;
    while (complexCount < values.size() && values[complexCount].imag() != 0) ++complexCount;
    for (size_t i = 0; i + 1 < complexCount; i += 2) {
        size_t partner = i + 1;
        for (size_t j = i + 2; j < complexCount; ++j)
            if (std::abs(values[j] - std::conj(values[i])) < std::abs(values[partner] - std::conj(values[i]))) partner = j;
        std::swap(values[i + 1], values[partner]);
        if (values[i].imag() > values[i + 1].imag()) std::swap(values[i], values[i + 1]);
    }
    WriteRoots(values, V);
}

// The coefficients c1, c2 of the polynomial (1, c1, c2) of the values V[i] and V[i + 1],
// formed by PolyCoeff in the sample type (complex when V is), real parts.
void PairPolynomial(const TVec& V, int i, TSample& C1, TSample& C2) {
    TVec *roots = nullptr, *coeff = nullptr;
    CreateIt(roots, coeff);
    TFreeItGuard guard(roots, coeff);
    roots->Size(2, V.Complex());
    for (int j = 0; j < 2; ++j) {
        if (V.Complex())
            roots->CValues()[j] = V.CValues()[i + j];
        else
            roots->Values()[j] = V.Values()[i + j];
    }
    PolyCoeff(*roots, *coeff);
    C1 = static_cast<TSample>(ValueAt(*coeff, 1).real());
    C2 = static_cast<TSample>(ValueAt(*coeff, 2).real());
}

// The balanced second-order block of the pole pair P[i], P[i + 1] (P complex): den =
// (1, d1, d2) and w = √(|p_i|·|p_(i+1)|), 1 where that is 0.
struct TPairBlock {
    TSample d1, d2, w;
};

TPairBlock PoleBlock(const TVec& P, int i) {
    TPairBlock block{};
    PairPolynomial(P, i, block.d1, block.d2);
    const TSample m0 = static_cast<TSample>(Abs(P.CValues()[i])), m1 = static_cast<TSample>(Abs(P.CValues()[i + 1]));
    block.w = std::sqrt(m0 * m1);
    if (block.w == 0) block.w = 1;
    return block;
}

}  // namespace

void ZpkToSs(TVec& Z, TVec& P, TSample K, TRix& A, TVec& B, TVec& C, TSample& D) {
    if (Z.Length() > P.Length()) throw Exception("Z.Lenght > P.Length");
    PairSort(P);
    PairSort(Z);
    WriteRoots(ReadRoots(P), P);
    WriteRoots(ReadRoots(Z), Z);
    const int n = P.Length();
    const TCplx* p = P.CValues();
    const TCplx* z = Z.CValues();
    // The blocks in the sample type, each value rounded as it is stored.
    std::vector<TSample> a(size_t(n) * n, 0), b(static_cast<size_t>(n), 0), c(static_cast<size_t>(n), 0);
    auto at = [&](int r, int col) -> TSample& { return a[size_t(r) * n + col]; };
    TSample d = 1;
    int r = 0;                  // the next free state row
    int pe = n, ze = Z.Length();  // the poles and zeros not yet used (from the front)
    auto placeBlock = [&](const TPairBlock& block) {
        at(r, r) = -block.d1;
        at(r, r + 1) = -block.d2 / block.w;
        at(r + 1, r) = block.w;
    };
    // A leading block takes the odd members from the end of the sorted lists.
    if (pe % 2 && ze % 2) {
        at(0, 0) = p[pe - 1].Re;
        b[0] = 1;
        c[0] = p[pe - 1].Re - z[ze - 1].Re;
        d = 1;
        --pe;
        --ze;
        r = 1;
    } else if (pe % 2) {
        at(0, 0) = p[pe - 1].Re;
        b[0] = 1;
        c[0] = 1;
        d = 0;
        --pe;
        r = 1;
    } else if (ze % 2) {
        const TPairBlock block = PoleBlock(P, pe - 2);
        placeBlock(block);
        b[0] = 1;
        c[0] = 1;
        c[1] = -z[ze - 1].Re / block.w;
        d = 0;
        pe -= 2;
        --ze;
        r = 2;
    }
    // Further blocks in series: the block's input is the output so far.
    auto seriesBlock = [&](const TPairBlock& block) {
        for (int k = 0; k < r; ++k) at(r, k) = c[k];
        placeBlock(block);
        b[r] = d;
        b[r + 1] = 0;
    };
    for (int i = 0; i + 1 < ze; i += 2) {
        const TPairBlock block = PoleBlock(P, i);
        TSample n1 = 0, n2 = 0;
        PairPolynomial(Z, i, n1, n2);
        seriesBlock(block);
        c[r] = n1 - block.d1;
        c[r + 1] = (n2 - block.d2) / block.w;
        r += 2;
    }
    for (int i = ze; i + 1 < pe; i += 2) {
        const TPairBlock block = PoleBlock(P, i);
        seriesBlock(block);
        for (int k = 0; k <= r; ++k) c[k] = 0;
        c[r + 1] = 1 / block.w;
        d = 0;
        r += 2;
    }
    A.Size(n, n);
    B.Size(n);
    C.Size(n);
    for (int i = 0; i < n * n; ++i) A.Values()[i] = a[i];
    for (int i = 0; i < n; ++i) {
        B.Values()[i] = b[i];
        C.Values()[i] = K * c[i];
    }
    D = K * d;
}

void ZpkToBiquads(TVec& Z, TVec& P, TSample K, TVec& Sections) {
    if (P.Length() == 0) RaiseKorvaneError("p.Length = 0");
    if (Z.Length() != P.Length()) RaiseKorvaneError("z.Length <> p.Length");
    PairSort(P);
    PairSort(Z);
    const int n = P.Length(), count = (n + 1) / 2;
    auto real = [](const TVec& V, int i) { return static_cast<TSample>(ValueAt(V, i).real()); };
    // The sections in the sample type: the pair polynomials as PolyCoeff forms them.
    std::vector<TSample> s(size_t(6) * count);
    for (int j = 0; j < n / 2; ++j) {
        TSample* section = s.data() + 6 * j;
        section[0] = 1;
        PairPolynomial(Z, 2 * j, section[1], section[2]);
        section[3] = 1;
        PairPolynomial(P, 2 * j, section[4], section[5]);
    }
    if (n % 2) {
        const TSample section[6] = {1, -real(Z, n - 1), 0, 1, -real(P, n - 1), 0};
        std::copy(section, section + 6, s.begin() + 6 * (count - 1));
    }
    for (int i = 0; i < 3; ++i) s[6 * (count - 1) + i] *= K;
    Sections.Size(6 * count);
    for (int i = 0; i < 6 * count; ++i) Sections.Values()[i] = s[i];
}
