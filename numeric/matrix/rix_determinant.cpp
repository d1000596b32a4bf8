// The determinant from the LU factorisation: the product of U's diagonal, negated once
// for every row interchange. A real matrix is factorised as LAPACK reads its storage,
// as the transpose (det(Aᵀ) = det(A)), with no transposing copies.
//
// The product is kept as a mantissa m and a binary exponent e (value m · 2^e): every
// finite, nonzero pivot is split into its own mantissa and exponent first, so the
// running product never overflows or underflows on the way, and the splitting is exact.
// Only the final value can leave the range of a sample. A zero pivot ends the product
// (the determinant is 0); a pivot that is infinite or NaN is multiplied in as it is and
// the product is not split any further.
//
// The elimination itself must stay in range too: on entries near the ends of the range
// LAPACK's LU overflows (growth of U from entries near 1e300) or divides by a subnormal
// pivot (entries near 1e-310), and gives INF or NaN where the determinant is finite or
// simply underflows. A real matrix is therefore factorised as a double copy scaled by a
// power of two that centres its exponents, det(2^k·A) = 2^(k·n)·det(A): the scaling is
// exact, partial pivoting picks the same rows, and the pivots are those of A times 2^k.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>

#include "numeric/core/controller.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/intvec/vecint.h"

namespace {

using TComplexValue = std::complex<double>;

bool IsZero(double x) { return x == 0; }
bool IsZero(const TComplexValue& x) { return x.real() == 0 && x.imag() == 0; }
bool IsFinite(double x) { return std::isfinite(x); }
bool IsFinite(const TComplexValue& x) { return std::isfinite(x.real()) && std::isfinite(x.imag()); }
// The binary exponent of the larger part.
int ExponentOf(double x) {
    int e = 0;
    std::frexp(x, &e);
    return e;
}
int ExponentOf(const TComplexValue& x) {
    return ExponentOf(std::fabs(x.real()) >= std::fabs(x.imag()) ? x.real() : x.imag());
}
double Scaled(double x, int e) { return std::ldexp(x, e); }
TComplexValue Scaled(const TComplexValue& x, int e) { return {std::ldexp(x.real(), e), std::ldexp(x.imag(), e)}; }

template <class T>
class TScaledProduct {
public:
    // Multiplies by the pivot in row Row (counted from 0) whose LAPACK pivot index is
    // Pivot (counted from 1); false once the product is 0.
    bool Step(int Row, int Pivot, const T& Diagonal) {
        if (Pivot != Row + 1) FMantissa = -FMantissa;
        if (IsFinite(FMantissa) && IsFinite(Diagonal) && !IsZero(Diagonal)) {
            const int e = ExponentOf(Diagonal);
            FMantissa *= Scaled(Diagonal, -e);
            FExponent += e;
            if (!IsZero(FMantissa)) {
                const int k = ExponentOf(FMantissa);
                FMantissa = Scaled(FMantissa, -k);
                FExponent += k;
            }
        } else {
            FMantissa *= Diagonal;
        }
        return !IsZero(FMantissa);
    }
    // Divides the product by 2^e.
    void Unscale(int64_t e) { FExponent -= e; }
    // m · 2^e, in two steps so that an intermediate power cannot overflow alone.
    T Value() const {
        const int64_t e = std::clamp<int64_t>(FExponent, -4 * DBL_MAX_EXP, 4 * DBL_MAX_EXP);
        const int half = static_cast<int>(e / 2);
        return Scaled(Scaled(FMantissa, half), static_cast<int>(e - half));
    }

private:
    T FMantissa = T(1);
    int64_t FExponent = 0;
};

// The general LU factorisation of A into Dst and P, whatever A's AutoRixType says.
void GeneralLU(TRix& A, TRix& Dst, TVecInt& P) {
    struct TRestoreAutoType {
        TRix& Rix;
        bool Saved;
        ~TRestoreAutoType() { Rix.SetAutoRixType(Saved); }
    } restore{A, A.AutoRixType()};
    A.SetAutoRixType(false);
    A.LU(Dst, &P, mtGeneral);
}

// The power of two k that centres the binary exponents of the finite nonzero values:
// 2^k·A has its largest and smallest entries about equally far from 1. 0 when there is
// nothing to scale.
int CentringExponent(const double* Values, size_t Count) {
    int high = INT_MIN, low = INT_MAX;
    for (size_t i = 0; i < Count; ++i) {
        const double x = Values[i];
        if (!std::isfinite(x)) return 0;
        if (x == 0) continue;
        const int e = ExponentOf(x);
        high = std::max(high, e);
        low = std::min(low, e);
    }
    if (high == INT_MIN) return 0;
    // Neither end may leave the normal range: the largest keeps room for the growth of U,
    // the smallest stays normal. When the values span too wide a range for both, they
    // are left as they are.
    const int most = DBL_MAX_EXP - 64 - high;
    const int least = DBL_MIN_EXP - low;
    if (least > most) return 0;
    return std::clamp(-(high + low) / 2, least, most);
}

// Factorises A and hands Use the number n of diagonal entries that take part in the
// determinant, their LAPACK pivot indices, a function that gives diagonal entry i of the
// factors as a complex double, and the exponent e by which the factors' determinant
// exceeds A's (the factors are those of 2^k·A, e = k·n). Which of A and Aᵀ the factors
// belong to does not matter: both have the same determinant. A real square matrix is
// factorised as a scaled double copy in scratch the thread keeps (no allocation per
// call); the rest goes through LU in pooled temporaries, for its checks, the empty
// matrix and the complex entry point.
// Returns the factorisation's info when the text is still to be set (-1: LU set both).
template <class Use>
int WithGeneralLU(TRix& A, const Use& use) {
    if (!A.Complex() && A.Quadratic() && A.Rows() > 0) {
        const int n = A.Rows();
        const size_t count = size_t(n) * n;
        TLapackWork<double> work(count);
        double* f = work.Data();
        LoadLapackValues(A, f);
        const int k = CentringExponent(f, count);
        if (k != 0)
            for (size_t i = 0; i < count; ++i) f[i] = std::ldexp(f[i], k);
        int* p = rix_layout::ThreadPivots(n);
        const int info = rix_layout::FactorTransposed(A, f, p);
        use(n, p, [&](int i) { return TComplexValue(f[size_t(i) * n + i], 0); }, int64_t(k) * n);
        return info;
    }
    TRix* lu = nullptr;
    TVecInt* p = nullptr;
    CreateIt(lu, p);
    TFreeItGuard guard(lu, p);
    p->Size(0, prInt32);
    GeneralLU(A, *lu, *p);
    use(std::min(A.Rows(), p->Length()), p->IValues(),
        [&](int i) {
            const TCplx d = lu->Complex() ? lu->CValues(i, i) : TCplx(lu->Values(i, i), 0);
            return TComplexValue(d.Re, d.Im);
        },
        int64_t(0));
    return -1;
}

}  // namespace

// The type only says how the matrix is declared; the determinant always comes from the
// general factorisation, whose diagonal product is the determinant for every matrix.
TSample TRix::Determinant(TRixType /*RixType*/) {
    TScaledProduct<double> product;
    const int info = WithGeneralLU(*this, [&](int n, const int* p, const auto& diagonal, int64_t scale) {
        for (int i = 0; i < n; ++i)
            if (!product.Step(i, p[i], diagonal(i).real())) break;
        product.Unscale(scale);
    });
    if (info >= 0) {
        finfo = info;
        FRixError = info > 0 ? factor_by_type::Failure(mtGeneral, info) : std::string();
    }
    return static_cast<TSample>(product.Value());
}

void TRix::Determinant(TCplx& Result, TRixType /*RixType*/) {
    TScaledProduct<TComplexValue> product;
    WithGeneralLU(*this, [&](int n, const int* p, const auto& diagonal, int64_t scale) {
        for (int i = 0; i < n; ++i)
            if (!product.Step(i, p[i], diagonal(i))) break;
        product.Unscale(scale);
    });
    const TComplexValue v = product.Value();
    Result = TCplx(static_cast<TSample>(v.real()), static_cast<TSample>(v.imag()));
}
