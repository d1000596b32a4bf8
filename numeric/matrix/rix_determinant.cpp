// The determinant from the LU factorisation: the product of U's diagonal, negated once
// for every row interchange. A real matrix is handed to LAPACK in its column layout, so
// that the factors are those of the matrix itself, as LU gives them.
//
// The product is kept as a mantissa m and a decimal exponent e (value m · 10^e): every
// pivot multiplies m, which is then brought back into [1, 10) by factors of 10, and the
// result is 10^e · m. Each pivot is taken as the factor matrix holds it, in the sample
// type (see AsHeld). Where a product leaves the range of a double (it overflows, or
// underflows into the subnormal numbers or to 0 while both factors are not 0, or the
// pivot itself lies beyond the range, see below), that step is taken in long double, whose
// range holds it, and m is rounded back once it is in [1, 10); so is the final 10^e · m
// where 10^e alone would leave the range. A pivot that is infinite or NaN is multiplied in
// as it is and the mantissa is not scaled any further: factors of 10 never bring an
// infinity back. A zero product ends the loop (the determinant is 0).
//
// The elimination itself must stay in range too: on entries near the ends of the range
// LAPACK's LU overflows (growth of U from entries near 1e300) or divides by a subnormal
// pivot (entries near 1e-310), and gives INF or NaN where the determinant is finite or
// simply underflows. A real matrix is therefore factorised as a double copy scaled by a
// power of two that centres its exponents: the scaling is exact, partial pivoting picks
// the same rows, and the pivots are those of A times 2^k, so each is scaled back exactly
// (into long double where the unscaled pivot lies beyond the range of a double).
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
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/intvec/vecint.h"

namespace {

using TComplexValue = std::complex<double>;
using TWideComplex = std::complex<long double>;

// |x|, and |Re| + |Im| for complex values: the measure of the zero test and the scaling.
double Measure(double x) { return std::fabs(x); }
double Measure(const TComplexValue& x) { return std::fabs(x.real()) + std::fabs(x.imag()); }
long double Measure(long double x) { return std::fabs(x); }
long double Measure(const TWideComplex& x) { return std::fabs(x.real()) + std::fabs(x.imag()); }
bool IsFinite(double x) { return std::isfinite(x); }
bool IsFinite(const TComplexValue& x) { return std::isfinite(x.real()) && std::isfinite(x.imag()); }
bool IsFinite(long double x) { return std::isfinite(x); }
bool IsFinite(const TWideComplex& x) { return std::isfinite(x.real()) && std::isfinite(x.imag()); }
// A finite product that left the range of a double: beyond it, or subnormal or 0 while
// its factors were not 0.
bool LeftTheRange(double p) { return !std::isnormal(p); }
bool LeftTheRange(const TComplexValue& p) {
    const auto out = [](double v) { return !std::isfinite(v) || (v != 0 && !std::isnormal(v)); };
    return out(p.real()) || out(p.imag()) || (p.real() == 0 && p.imag() == 0);
}
double Narrow(long double x) { return static_cast<double>(x); }
TComplexValue Narrow(const TWideComplex& x) { return {static_cast<double>(x.real()), static_cast<double>(x.imag())}; }
long double Widen(double x) { return x; }
TWideComplex Widen(const TComplexValue& x) { return {x.real(), x.imag()}; }

// The binary exponent of x.
int ExponentOf(double x) {
    int e = 0;
    std::frexp(x, &e);
    return e;
}

template <class T>
class TDecimalProduct {
    using W = decltype(Widen(T()));

public:
    // Multiplies by the pivot in row Row (counted from 0) whose LAPACK pivot index is
    // Pivot (counted from 1); Diagonal is the pivot exactly (in long double). False once
    // the product is 0.
    bool Step(int Row, int Pivot, const W& Diagonal) {
        if (Pivot != Row + 1) FMantissa = -FMantissa;
        const T d = Narrow(Diagonal);
        if (FStopped || !IsFinite(Diagonal)) {
            // An infinite or NaN factor: multiplied in, never scaled again.
            FMantissa *= d;
            FStopped = FStopped || !IsFinite(FMantissa);
            return !(Measure(FMantissa) == 0);
        }
        const bool exact = Widen(d) == Diagonal && (Measure(d) == 0 || !LeftTheRange(d));
        const T p = FMantissa * d;
        if (Measure(d) == 0 || (exact && !LeftTheRange(p))) {
            FMantissa = p;
            if (Measure(FMantissa) == 0) return false;
            while (Measure(FMantissa) < 1) {
                FMantissa *= 10;
                --FExponent;
            }
            while (Measure(FMantissa) >= 10) {
                FMantissa /= 10;
                ++FExponent;
            }
            return true;
        }
        // The product leaves the range of a double: formed and scaled in long double.
        W wide = Widen(FMantissa) * Diagonal;
        while (Measure(wide) < 1) {
            wide *= 10;
            --FExponent;
        }
        while (Measure(wide) >= 10) {
            wide /= 10;
            ++FExponent;
        }
        FMantissa = Narrow(wide);
        return true;
    }
    // 10^e · m; in long double where 10^e alone leaves the range of a double.
    T Value() const {
        if (FStopped || Measure(FMantissa) == 0) return FMantissa;
        if (FExponent >= DBL_MIN_10_EXP && FExponent <= DBL_MAX_10_EXP)
            return std::pow(10.0, static_cast<double>(FExponent)) * FMantissa;
        const int64_t e = std::clamp<int64_t>(FExponent, -2 * LDBL_MAX_10_EXP, 2 * LDBL_MAX_10_EXP);
        const long double half = std::pow(10.0L, static_cast<long double>(e / 2));
        const long double rest = std::pow(10.0L, static_cast<long double>(e - e / 2));
        return Narrow(Widen(FMantissa) * half * rest);
    }

private:
    T FMantissa = T(1);
    int64_t FExponent = 0;
    bool FStopped = false;
};

// A pivot as the factor matrix holds it: rounded to the sample type. Where that rounding
// leaves the range of the sample type (an infinity, which the decimal scaling never brings
// back, or a subnormal or 0 that loses the pivot's digits), the pivot is kept as it is.
long double AsHeld(long double Pivot) {
    const TSample held = static_cast<TSample>(Pivot);
    return Pivot == 0 || std::isnormal(held) ? static_cast<long double>(held) : Pivot;
}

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
// factors as a complex double, and the exponent k by which each of those exceeds A's
// pivot (the factors are those of 2^k·A). A real square matrix is factorised as a
// scaled double copy, in the column layout, in scratch the thread keeps (no allocation per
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
        // LAPACK reads the row-major values as Aᵀ: transposed here, so that it factorises A
        // itself, as LU does (its pivots and rounding, and its zero pivot).
        kernels::TransposeSquareMatrix(f, n, n);
        const int k = CentringExponent(f, count);
        if (k != 0)
            for (size_t i = 0; i < count; ++i) f[i] = std::ldexp(f[i], k);
        int* p = rix_layout::ThreadPivots(n);
        int info = 0;
        int order = n;
        dgetrf_(&order, &order, f, &order, p, &info);
        use(n, p, [&](int i) { return TComplexValue(f[size_t(i) * n + i], 0); }, k);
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
        0);
    return -1;
}

}  // namespace

// The factorisation's own checks and type handling come first: RixError is cleared, an
// empty matrix has the determinant 1 and a rectangular one is refused (both by LU), the
// type is detected with AutoRixType (which sets TriangleForm), and a band type is refused
// (its storage is not the matrix). Every dense type then takes the general factorisation,
// whose diagonal product is the determinant whatever the matrix is declared as.
void TRix::CheckDeterminantType(TRixType RixType) {
    if (int64_t(FRows) * FCols == 0 || !FQuadratic) return;
    if (FAutoRixType) {
        DetectRixType(false);
        return;
    }
    if (RixType > mtGeneral) {
        FRixError.clear();
        RaiseKorvaneError("RixType not supported");
    }
}

TSample TRix::Determinant(TRixType RixType) {
    CheckDeterminantType(RixType);
    TDecimalProduct<double> product;
    const int info = WithGeneralLU(*this, [&](int n, const int* p, const auto& diagonal, int scale) {
        for (int i = 0; i < n; ++i)
            if (!product.Step(i, p[i], AsHeld(std::ldexp(static_cast<long double>(diagonal(i).real()), -scale))))
                break;
    });
    if (info >= 0) {
        finfo = info;
        FRixError = info > 0 ? factor_by_type::Failure(mtGeneral, info) : std::string();
    }
    return static_cast<TSample>(product.Value());
}

void TRix::Determinant(TCplx& Result, TRixType RixType) {
    CheckDeterminantType(RixType);
    TDecimalProduct<TComplexValue> product;
    WithGeneralLU(*this, [&](int n, const int* p, const auto& diagonal, int scale) {
        for (int i = 0; i < n; ++i) {
            const TComplexValue d = diagonal(i);
            const TWideComplex wide(AsHeld(std::ldexp(static_cast<long double>(d.real()), -scale)),
                                    AsHeld(std::ldexp(static_cast<long double>(d.imag()), -scale)));
            if (!product.Step(i, p[i], wide)) break;
        }
    });
    const TComplexValue v = product.Value();
    Result = TCplx(static_cast<TSample>(v.real()), static_cast<TSample>(v.imag()));
}
