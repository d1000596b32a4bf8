// Element-wise arithmetic of vectors and of a vector with a value.
//
// Conventions (those of the whole kernel layer):
// - Every length is an element count (a complex element counts once). A negative length
//   gives StsSizeErr, a null pointer StsNullPtrErr; a length of 0 does nothing.
// - The destination may be the very same array as a source (in-place use); it must not
//   overlap a source in any other way.
// - Operand order of subtraction and division: the FIRST source is subtracted from, or
//   divides, the SECOND: Sub(a, b, dst) gives b − a and Div(a, b, dst) gives b / a. The
//   "reversed" value forms SubCRev and DivCRev give value − x and value / x.
// - Real and complex operands mix: a real operand x stands for (x, 0), except where a
//   line says otherwise; the result is complex when an operand is complex.
// - Complex products are (ar·br − ai·bi, ar·bi + ai·br); complex quotients use Smith's
//   scaling (no overflow for large divisors) and a zero divisor gives (x/0, y/0) parts,
//   i.e. infinities or NaN. Real arithmetic is plain IEEE arithmetic.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// ---- Vector with vector -----------------------------------------------------------

// dst[i] := a[i] + b[i]
Status Add(const double* a, const double* b, double* dst, int len);
Status Add(const float* a, const float* b, float* dst, int len);
Status Add(const TCplx* a, const TCplx* b, TCplx* dst, int len);
// Complex plus real: dst[i] := (a[i].Re + b[i], a[i].Im).
Status Add(const TCplx* a, const TSample* b, TCplx* dst, int len);

// dst[i] := b[i] − a[i]  (the first source is subtracted from the second)
Status Sub(const double* a, const double* b, double* dst, int len);
Status Sub(const float* a, const float* b, float* dst, int len);
Status Sub(const TCplx* a, const TCplx* b, TCplx* dst, int len);
// Complex minus real: dst[i] := (b[i].Re − a[i], b[i].Im).
Status Sub(const TSample* a, const TCplx* b, TCplx* dst, int len);
// Real minus complex: dst[i] := (b[i] − a[i].Re, −a[i].Im).
Status Sub(const TCplx* a, const TSample* b, TCplx* dst, int len);

// dst[i] := a[i] · b[i]
Status Mul(const double* a, const double* b, double* dst, int len);
Status Mul(const float* a, const float* b, float* dst, int len);
Status Mul(const TCplx* a, const TCplx* b, TCplx* dst, int len);
// Complex times real, each part scaled: dst[i] := (a[i].Re · b[i], a[i].Im · b[i]).
Status Mul(const TCplx* a, const TSample* b, TCplx* dst, int len);

// dst[i] := b[i] / a[i]  (the first source divides the second)
Status Div(const double* a, const double* b, double* dst, int len);
Status Div(const float* a, const float* b, float* dst, int len);
Status Div(const TCplx* a, const TCplx* b, TCplx* dst, int len);
// Complex by real, each part divided: dst[i] := (b[i].Re / a[i], b[i].Im / a[i]).
Status Div(const TSample* a, const TCplx* b, TCplx* dst, int len);
// Real by complex: dst[i] := (b[i], 0) / a[i].
Status Div(const TCplx* a, const TSample* b, TCplx* dst, int len);

// ---- Vector with value -------------------------------------------------------------

// dst[i] := src[i] + value
Status AddC(const double* src, double value, double* dst, int len);
Status AddC(const float* src, float value, float* dst, int len);
Status AddC(const TCplx* src, TCplx value, TCplx* dst, int len);
// Complex data, real value: only the real parts change.
Status AddC(const TCplx* src, TSample value, TCplx* dst, int len);
// Real data, complex value: dst[i] := (src[i] + value.Re, value.Im).
Status AddC(const TSample* src, TCplx value, TCplx* dst, int len);

// dst[i] := value − src[i]
Status SubCRev(const double* src, double value, double* dst, int len);
Status SubCRev(const float* src, float value, float* dst, int len);
Status SubCRev(const TCplx* src, TCplx value, TCplx* dst, int len);
// Complex data, real value: (value − src.Re, −src.Im).
Status SubCRev(const TCplx* src, TSample value, TCplx* dst, int len);
// Real data, complex value: (value.Re − src, value.Im).
Status SubCRev(const TSample* src, TCplx value, TCplx* dst, int len);

// dst[i] := src[i] · value
Status MulC(const double* src, double value, double* dst, int len);
Status MulC(const float* src, float value, float* dst, int len);
Status MulC(const TCplx* src, TCplx value, TCplx* dst, int len);
// Complex data, real value: both parts scaled.
Status MulC(const TCplx* src, TSample value, TCplx* dst, int len);
// Real data, complex value: (src · value.Re, src · value.Im).
Status MulC(const TSample* src, TCplx value, TCplx* dst, int len);

// dst[i] := value / src[i]
Status DivCRev(const double* src, double value, double* dst, int len);
Status DivCRev(const float* src, float value, float* dst, int len);
Status DivCRev(const TCplx* src, TCplx value, TCplx* dst, int len);
// Complex data, real value: (value, 0) / src.
Status DivCRev(const TCplx* src, TSample value, TCplx* dst, int len);
// Real data, complex value: (value.Re / src, value.Im / src).
Status DivCRev(const TSample* src, TCplx value, TCplx* dst, int len);

// ---- Reciprocals with a floor on the magnitude --------------------------------------

// dst[i] := 1 / src[i] after an element whose magnitude is below level has been raised
// to magnitude level: a real element keeps its sign (0 counts as positive), a complex
// element its phase (0 becomes (level, 0)). A level of 0 or below gives the plain
// reciprocals: 1/±0 = ±INF, and 1/(0, 0) = (INF, NaN).
Status ThresholdLTInv(const double* src, double* dst, int len, double level);
Status ThresholdLTInv(const float* src, float* dst, int len, float level);
Status ThresholdLTInv(const TCplx* src, TCplx* dst, int len, TSample level);

// ---- Element rules shared with other kernels ----------------------------------------

namespace detail {

// The complex quotient n / d by Smith's method; ar and ai are |dr| and |di|.
template <class R>
inline void SmithDivide(R nr, R ni, R dr, R di, R ar, R ai, R& qr, R& qi) {
    if (ar >= ai) {
        if (ar == 0 && ai == 0) {
            qr = nr / ar;
            qi = ni / ai;
            return;
        }
        const R rat = di / dr;
        const R scl = R(1) / (dr + di * rat);
        qr = (nr + ni * rat) * scl;
        qi = (ni - nr * rat) * scl;
    } else {
        const R rat = dr / di;
        const R scl = R(1) / (di + dr * rat);
        qr = (nr * rat + ni) * scl;
        qi = (ni * rat - nr) * scl;
    }
}

// n and d brought near 1 by powers of two (exactly), divided, and the quotient scaled
// back: it overflows or underflows only when the true quotient does. Operands that are
// not finite, and a zero d, take the plain method.
template <class R>
void CplxDivideScaled(R nr, R ni, R dr, R di, R& qr, R& qi) {
    const R ar = std::fabs(dr), ai = std::fabs(di);
    const R big = std::max(ar, ai);
    const R nbig = std::max(std::fabs(nr), std::fabs(ni));
    if (big == 0 || !(big <= std::numeric_limits<R>::max()) || !(nbig <= std::numeric_limits<R>::max())) {
        SmithDivide(nr, ni, dr, di, ar, ai, qr, qi);
        return;
    }
    const int e = std::ilogb(big);
    const int f = nbig == 0 ? 0 : std::ilogb(nbig);
    const R sdr = std::scalbn(dr, -e), sdi = std::scalbn(di, -e);
    R sr, si;
    SmithDivide(std::scalbn(nr, -f), std::scalbn(ni, -f), sdr, sdi, std::fabs(sdr), std::fabs(sdi), sr, si);
    qr = std::scalbn(sr, f - e);
    qi = std::scalbn(si, f - e);
}

// The complex quotient n / d. Smith's denominator dr + di·rat lies between the larger
// part of d and twice it, and its numerators below twice the larger part of n: near the
// ends of the range one of them, or the reciprocal of the denominator, leaves the range,
// and a subnormal n loses low bits in its products with rat that the quotient may need.
// Such operands (and those that are not finite) go through CplxDivideScaled.
template <class R>
inline void CplxDivide(R nr, R ni, R dr, R di, R& qr, R& qi) {
    constexpr R high = R(std::numeric_limits<R>::max() / 8);
    constexpr R low = std::numeric_limits<R>::min();
    const R ar = std::fabs(dr), ai = std::fabs(di);
    const R sum = ar + ai, n = std::fabs(nr) + std::fabs(ni);
    // ar + ai lies between the larger part and twice it.
    const bool inside = (sum >= low) & (sum <= high) & (n <= high) & ((n >= low) | (n == 0));
    if (!inside) [[unlikely]] {
        CplxDivideScaled(nr, ni, dr, di, qr, qi);
        return;
    }
    SmithDivide(nr, ni, dr, di, ar, ai, qr, qi);
}

}  // namespace detail
}  // namespace kernels
