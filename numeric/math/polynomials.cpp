#include "numeric/math/polynomials.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/iir.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "platform/exceptions.h"

namespace {

bool IsZeroAt(const TVec& V, int i) {
    if (V.Complex()) return V.CValues()[i].Re == 0 && V.CValues()[i].Im == 0;
    return V.Values()[i] == 0;
}

TCplx At(const TVec& V, int i) { return V.Complex() ? V.CValues()[i] : TCplx(V.Values()[i], 0); }

// Horner's rule over a block: r[k] := Σ c[i]·v[k]^(n-1-i).
template <class V, class C, class R>
void HornerBlock(const V* v, const C* c, int n, R* r, int len) {
    for (int k = 0; k < len; ++k) r[k] = R(c[0]);
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < len; ++k) r[k] = r[k] * v[k] + c[i];
}

// Horner's rule over a block with complex results, in the steps of the vector arithmetic:
// r := r·v element by element, then r := r + c[i], each by the vector kernels (whose
// complex product rounds its two products and their sum in turn). With complex values and
// real coefficients the first product is the real c[0] times the values.
template <class V, class C>
void ComplexHornerBlock(const V* v, const C* c, int n, TCplx* r, int len) {
    int i = 1;
    if constexpr (std::is_same_v<C, TSample>) {
        if (n == 1) {
            std::fill(r, r + len, TCplx(c[0], 0));
            return;
        }
        kernels::MulC(v, c[0], r, len);
        kernels::AddC(r, c[1], r, len);
        i = 2;
    } else {
        std::fill(r, r + len, c[0]);
    }
    for (; i < n; ++i) {
        kernels::Mul(r, v, r, len);
        kernels::AddC(r, c[i], r, len);
    }
}

void Check(kernels::Status Status) {
    if (Status < 0) throw EKorvaneInvalidArgument(IppStatusToStr(Status));
}

// Q := the response of the filter B / A to Impulse (Q sized like Impulse).
template <class T>
void FilterImpulse(const TVec& Impulse, const TVec& B, const TVec& A, TVec& Q, const T* b, const T* a) {
    if (Impulse.Length() == 0) return;
    Q.Size(Impulse.Length(), Impulse.Complex());
    if (B.Complex() != A.Complex()) throw Exception("A.Complex<>B.Complex!");
    if (A.Length() == 0 || IsZeroAt(A, 0)) throw Exception(A.Complex() ? "A.CValues[0]=(0,0) !" : "A[0]=0 !");
    const int m = std::max(B.Length(), A.Length());
    std::vector<T> taps(size_t(2) * m, T(0));
    std::copy(b, b + B.Length(), taps.begin());
    std::copy(a, a + A.Length(), taps.begin() + m);
    int bytes = 0;
    Check(kernels::IirGetStateSize<T>(m - 1, &bytes));
    TVecInt* buffer = nullptr;
    CreateIt(buffer);
    TFreeItGuard guard(buffer);
    buffer->Size(bytes, prInt8);
    kernels::IirState<T>* state = nullptr;
    Check(kernels::IirInit<T>(&state, taps.data(), m - 1, buffer->BValues()));
    const T* src = reinterpret_cast<const T*>(Impulse.Values());
    Check(kernels::Iir<T>(src, reinterpret_cast<T*>(Q.Values()), Impulse.Length(), state));
}

// Whether any stored value (both parts of complex elements) satisfies Test.
template <class TTest>
bool AnyValue(const TVec& V, TTest Test) {
    const int n = V.Complex() ? 2 * V.Length() : V.Length();
    return std::any_of(V.Values(), V.Values() + n, Test);
}

bool AllFinite(const TVec& V) {
    return !AnyValue(V, [](TSample v) { return !std::isfinite(v); });
}

// The binary exponent of the larger part of a non-zero coefficient.
int ExponentOf(const TCplx& c) { return std::ilogb(std::max(std::fabs(c.Re), std::fabs(c.Im))); }

// The shift s that keeps the exponents d − s·i of the ratios (i, d) (the ratio of power
// i to the leading one, of exponent d, taken at x = 2^s·y) least far from 0: the largest
// of |d − s·i| is convex in s, searched between the least and the largest d / i.
int CentringShift(const std::vector<std::pair<int, int>>& Ratios) {
    if (Ratios.empty()) return 0;
    int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
    for (const auto& [i, d] : Ratios) {
        const int below = d >= 0 ? d / i : -((-d + i - 1) / i);
        low = std::min(low, below);
        high = std::max(high, below + 1);
    }
    const auto reach = [&](int shift) {
        long long worst = 0;
        for (const auto& [i, d] : Ratios) worst = std::max(worst, std::llabs(d - 1LL * shift * i));
        return worst;
    };
    while (high - low > 2) {
        const int a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (reach(a) <= reach(b))
            high = b;
        else
            low = a;
    }
    int shift = low;
    for (int t = low + 1; t <= high; ++t)
        if (reach(t) < reach(shift)) shift = t;
    return shift;
}

// W (W[0] non-zero) := W·(−1/W[0]), so that W[0] = −1; returns 0. When a ratio
// W[i]/W[0] would leave the range (or 1/W[0] does), W holds instead the coefficients of
// the polynomial in y = x / 2^shift, −(W[i]/W[0]) / 2^(shift·i), with shift chosen to
// keep them all as near to 1 as it can, and shift is returned: the roots are then 2^shift
// times those of W. The ratios are formed from the coefficients brought near 1 by powers
// of two, so that only the final exact scaling can leave the range.
int NormalizeLeading(TVec& W) {
    const int m = W.Length();
    const bool finite = AllFinite(W);
    const int e0 = finite ? ExponentOf(At(W, 0)) : 0;
    int spread = 0;
    for (int i = 1; i < m && finite; ++i)
        if (!IsZeroAt(W, i)) spread = std::max(spread, ExponentOf(At(W, i)) - e0);
    // A ratio of spread exponent stays finite up to max_exponent − 1; one more keeps it clear of
    // the rounding up to the overflow threshold.
    const int limit = std::numeric_limits<TSample>::max_exponent - 2;
    // A normal W[0] has a finite reciprocal (ilogb of the least normal is min_exponent − 1).
    if (!finite || (spread <= limit && e0 >= std::numeric_limits<TSample>::min_exponent - 1)) {
        if (W.Complex())
            W.Mul(TCplx(-1, 0) / W.CValues()[0]);
        else
            W.Mul(TSample(-1) / W.Values()[0]);
        return 0;
    }
    std::vector<std::pair<int, int>> ratios;
    for (int i = 1; i < m; ++i)
        if (!IsZeroAt(W, i)) ratios.emplace_back(i, ExponentOf(At(W, i)) - e0);
    const int shift = CentringShift(ratios);
    const TCplx lead = At(W, 0);
    const TCplx unit(std::scalbn(lead.Re, -e0), std::scalbn(lead.Im, -e0));
    for (int i = 1; i < m; ++i) {
        if (IsZeroAt(W, i)) continue;
        const TCplx c = At(W, i);
        const int e = ExponentOf(c);
        const TCplx q = TCplx(std::scalbn(c.Re, -e), std::scalbn(c.Im, -e)) / unit;
        const int k = e - e0 - shift * i;
        if (W.Complex())
            W.CValues()[i] = TCplx(-std::scalbn(q.Re, k), -std::scalbn(q.Im, k));
        else
            W.Values()[i] = -std::scalbn(q.Re, k);
    }
    if (W.Complex())
        W.CValues()[0] = TCplx(-1, 0);
    else
        W.Values()[0] = -1;
    return shift;
}

// Dst := Src with coefficient j times 2^(Step·j) (Dst may be Src).
void ScaleByPowers(const TVec& Src, int Step, TVec& Dst) {
    if (&Dst != &Src) Dst.Copy(Src);
    for (int j = 0; j < Dst.Length(); ++j) {
        if (Dst.Complex()) {
            TCplx& c = Dst.CValues()[j];
            c = TCplx(std::scalbn(c.Re, Step * j), std::scalbn(c.Im, Step * j));
        } else {
            Dst.Values()[j] = std::scalbn(Dst.Values()[j], Step * j);
        }
    }
}

// 0 when B / A divides in range as it stands (or cannot be divided: A[0] zero, a value
// not finite); else the shift of the variable that keeps the ratios of A's and B's
// coefficients to A[0] nearest to 1.
int DivisionShift(const TVec& B, const TVec& A) {
    if (A.Length() == 0 || B.Complex() != A.Complex() || IsZeroAt(A, 0) || !AllFinite(A) || !AllFinite(B)) return 0;
    const int e0 = ExponentOf(At(A, 0));
    std::vector<std::pair<int, int>> ratios;
    int spread = 0;
    for (const TVec* v : {&A, &B})
        for (int j = 1; j < v->Length(); ++j)
            if (!IsZeroAt(*v, j)) {
                ratios.emplace_back(j, ExponentOf(At(*v, j)) - e0);
                spread = std::max(spread, ratios.back().second);
            }
    const int b0 = IsZeroAt(B, 0) ? e0 : ExponentOf(At(B, 0));
    spread = std::max(spread, b0 - e0);
    // The filter forms each ratio on its own: only one beyond the range needs the shift.
    if (spread < std::numeric_limits<TSample>::max_exponent - 2 && e0 >= std::numeric_limits<TSample>::min_exponent)
        return 0;
    return CentringShift(ratios);
}

bool HasNaN(const TVec& V) {
    return AnyValue(V, [](TSample v) { return std::isnan(v); });
}

// Q := the first Q.Length() coefficients of B / A by long division in extended precision,
// each rounded once: q_k = (b_k − Σ_j a_j·q_(k−j)) / a_0.
template <class T>
void LongDivision(const TVec& B, const TVec& A, TVec& Q) {
    const auto at = [](const TVec& v, int i) {
        if constexpr (std::is_same_v<T, double>) return static_cast<long double>(v.Values()[i]);
        else return std::complex<long double>(v.CValues()[i].Re, v.CValues()[i].Im);
    };
    using E = std::conditional_t<std::is_same_v<T, double>, long double, std::complex<long double>>;
    std::vector<E> q(size_t(Q.Length()));
    for (int k = 0; k < Q.Length(); ++k) {
        E v = at(B, k);
        for (int j = 1; j < A.Length() && j <= k; ++j) v -= at(A, j) * q[size_t(k - j)];
        q[size_t(k)] = v / at(A, 0);
        if constexpr (std::is_same_v<T, double>)
            Q.Values()[k] = static_cast<TSample>(q[size_t(k)]);
        else
            Q.CValues()[k] = TCplx(static_cast<TSample>(q[size_t(k)].real()), static_cast<TSample>(q[size_t(k)].imag()));
    }
}

}  // namespace

TSample PolyEval(TSample x, const TVec& Coeff) {
    if (Coeff.Complex()) throw Exception("Coeff.Complex = True");
    const int n = Coeff.Length();
    if (n == 0) return 0;
    const TSample* c = Coeff.Values();
    TSample r = c[0];
    for (int i = 1; i < n; ++i) r = r * x + c[i];
    return r;
}

TCplx PolyEval(const TCplx& z, const TVec& Coeff) {
    const int n = Coeff.Length();
    if (n == 0) return CZero;
    TCplx r = At(Coeff, 0);
    for (int i = 1; i < n; ++i) r = r * z + At(Coeff, i);
    return r;
}

void PolyEval(const TVec& Values, const TVec& Coeff, TVec& Res) {
    if (&Values == &Res || &Coeff == &Res) {
        // Res is written before the inputs are read through: evaluate from copies.
        TVec *values = nullptr, *coeff = nullptr;
        CreateIt(values, coeff);
        TFreeItGuard guard(values, coeff);
        values->Copy(Values);
        coeff->Copy(Coeff);
        PolyEval(*values, *coeff, Res);
        return;
    }
    const bool complex = Values.Complex() || Coeff.Complex();
    const int len = Values.Length(), n = Coeff.Length();
    Res.Size(len, complex);
    if (n == 0) {
        Res.SetZero();
        return;
    }
    for (int start = 0; start < len; start += DefaultBlockSize) {
        const int block = std::min(DefaultBlockSize, len - start);
        if (!complex) {
            HornerBlock(Values.Values() + start, Coeff.Values(), n, Res.Values() + start, block);
        } else if (Values.Complex() && Coeff.Complex()) {
            ComplexHornerBlock(Values.CValues() + start, Coeff.CValues(), n, Res.CValues() + start, block);
        } else if (Values.Complex()) {
            ComplexHornerBlock(Values.CValues() + start, Coeff.Values(), n, Res.CValues() + start, block);
        } else {
            ComplexHornerBlock(Values.Values() + start, Coeff.CValues(), n, Res.CValues() + start, block);
        }
    }
}

void PolyCoeff(const TVec& Roots, TVec& Coeff) {
    const int m = Roots.Length();
    Coeff.Size(m + 1, Roots.Complex());
    Coeff.SetZero();
    // Multiply by (x - r) one root at a time: c[k] := c[k] - r·c[k-1].
    if (Roots.Complex()) {
        // Tmp := c[0..i]·r, then c[1..i+1] := c[1..i+1] − Tmp, by the vector kernels.
        TVec* tmp = nullptr;
        CreateIt(tmp);
        TFreeItGuard guard(tmp);
        tmp->Size(m, true);
        TCplx* c = Coeff.CValues();
        TCplx* t = tmp->CValues();
        c[0] = COne;
        for (int i = 0; i < m; ++i) {
            const TCplx r = Roots.CValues()[i];
            kernels::MulC(c, r, t, i + 1);
            kernels::Sub(t, c + 1, c + 1, i + 1);
        }
    } else {
        TSample* c = Coeff.Values();
        c[0] = 1;
        for (int i = 0; i < m; ++i) {
            const TSample r = Roots.Values()[i];
            for (int k = i + 1; k >= 1; --k) c[k] = c[k] - c[k - 1] * r;
        }
    }
}

void TrimZeros(const TVec& Src, TVec& Dst, int& First, int& Last) {
    const int n = Src.Length();
    Last = n - 1;
    while (Last >= 0 && IsZeroAt(Src, Last)) --Last;
    First = 0;
    while (First <= Last && IsZeroAt(Src, First)) ++First;
    if (Last < 0) First = 0;
    Dst.Size(Last - First + 1, Src.Complex());
    if (Dst.Length() > 0) Dst.Copy(Src, First, 0, Dst.Length());
}

void StripLeadingZeros(const TVec& Src, TVec& Dst) {
    const int n = Src.Length();
    int first = 0;
    while (first < n && IsZeroAt(Src, first)) ++first;
    Dst.Size(n - first, Src.Complex());
    if (Dst.Length() > 0) Dst.Copy(Src, first, 0, Dst.Length());
}

void PolyRoots(TVec& Roots, const TVec& Coeff) {
    TVec* w = nullptr;
    TVec* d = nullptr;
    TRix* companion = nullptr;
    CreateIt(w, d, companion);
    TFreeItGuard guard(w, d, companion);
    int first = 0, last = -1;
    TrimZeros(Coeff, *w, first, last);
    // An empty Coeff sizes Roots to -1, which Size refuses.
    Roots.Size(Coeff.Length() - 1, true);
    Roots.SetZero();
    const int m = w->Length();
    if (m == 0) return;
    const int trailing = Coeff.Length() - 1 - last;  // the zero roots, already 0 in Roots
    if (m >= 3 && !w->Complex() && !AllFinite(*w)) {
        // A real polynomial with an INF or NaN coefficient has no roots to compute; the
        // eigen-solver would fail on its parameters or not return. Complex coefficients
        // reach the complex eigen-solver, which this platform does not serve.
        for (int i = 0; i < m - 1; ++i) Roots.CValues()[trailing + i] = TCplx(NaN, NaN);
        return;
    }
    // Leading coefficient -1: the first companion row is then the rest of W. Where the
    // ratios to the leading coefficient leave the range, the roots are taken of W(2^shift·y).
    const int shift = NormalizeLeading(*w);
    if (m >= 3) {
        // The companion matrix: W[1 ..] in its first row, ones on the first subdiagonal.
        const int order = m - 1;
        companion->Size(order, order, w->Complex());
        companion->SetZero();
        for (int j = 0; j < order; ++j) {
            if (w->Complex()) {
                companion->CValues(0, j) = w->CValues()[j + 1];
                if (j + 1 < order) companion->CValues(j + 1, j) = COne;
            } else {
                companion->Values(0, j) = w->Values()[j + 1];
                if (j + 1 < order) companion->Values(j + 1, j) = 1;
            }
        }
        companion->Eig(*d, mtGeneral);
        Roots.Copy(*d, 0, trailing, order);
    } else if (m == 2) {
        // The single root −W[1]/W[0]: a real quotient for real W, a complex one otherwise.
        if (w->Complex())
            Roots.CValues()[trailing] = -w->CValues()[1] / w->CValues()[0];
        else
            Roots.CValues()[trailing] = TCplx(-w->Values()[1] / w->Values()[0], 0);
    }
    if (shift != 0)
        for (int i = trailing; i < trailing + m - 1; ++i) {
            TCplx& r = Roots.CValues()[i];
            r = TCplx(std::scalbn(r.Re, shift), std::scalbn(r.Im, shift));
        }
}

void Deconv(const TVec& B, const TVec& A, TVec& Q, TVec& R) {
    if (B.Complex() != A.Complex()) throw Exception("A.Complex<>B.Complex");
    if (B.Length() < A.Length()) {
        Q.Size(1, A.Complex());
        Q.SetZero();
        R.Copy(B);
        return;
    }
    TVec *impulse = nullptr, *product = nullptr, *scaledB = nullptr, *scaledA = nullptr;
    CreateIt(impulse, product, scaledB, scaledA);
    TFreeItGuard guard(impulse, product, scaledB, scaledA);
    impulse->Size(B.Length() - A.Length() + 1, B.Complex());
    impulse->SetZero();
    impulse->SetVal(TSample(1), 0, 1);
    // The filter divides every coefficient by A[0]. Where those ratios leave the range,
    // B(2^shift·y) is divided by A(2^shift·y) instead (coefficient j of each scaled by
    // 2^(−shift·j)), and the quotient's coefficient k is 2^(shift·k) times that one's.
    const int shift = DivisionShift(B, A);
    const TVec* b = &B;
    const TVec* a = &A;
    if (shift != 0) {
        ScaleByPowers(B, -shift, *scaledB);
        ScaleByPowers(A, -shift, *scaledA);
        b = scaledB;
        a = scaledA;
    }
    if (B.Complex())
        FilterImpulse(*impulse, *b, *a, Q, b->CValues(), a->CValues());
    else
        FilterImpulse(*impulse, *b, *a, Q, b->Values(), a->Values());
    if (shift != 0) ScaleByPowers(Q, shift, Q);
    // Where the ratios to A[0] span more than the sample range holds even after the shift,
    // the filter's products of normalised taps overflow into INF − INF while the quotient
    // itself lies in range: the quotient by long division in extended precision instead.
    if (HasNaN(Q) && AllFinite(A) && AllFinite(B)) {
        if (B.Complex())
            LongDivision<TCplx>(B, A, Q);
        else
            LongDivision<double>(B, A, Q);
    }
    product->Convolve(A, Q);
    R.Sub(B, *product);
}
