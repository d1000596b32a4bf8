// Polynomials over vectors: evaluation, coefficients from roots and back, and division.
//
// A polynomial is a vector of coefficients, real or complex, highest power first:
// Coeff[0] multiplies x^(n-1) and Coeff[n-1] is the constant term (n = Coeff.Length). A
// coefficient counts as zero only when it is exactly 0 (complex: both parts exactly 0).
// The messages here are raised as the platform's base Exception.
#pragma once

#include "numeric/core/types.h"

class TVec;

// Horner's rule at x; real coefficients only ("Coeff.Complex = True"). An empty Coeff
// gives 0.
TSample PolyEval(TSample x, const TVec& Coeff);
// Horner's rule at z in complex arithmetic (real coefficients taken as c + 0i).
TCplx PolyEval(const TCplx& z, const TVec& Coeff);
// Res (sized like Values) := the polynomial at every element of Values, complex when
// Values or Coeff is. An empty Coeff gives zeros.
void PolyEval(const TVec& Values, const TVec& Coeff, TVec& Res);
// Coeff := the product of (x - r) over the roots: Roots.Length + 1 coefficients, leading
// coefficient 1, complex like Roots.
void PolyCoeff(const TVec& Roots, TVec& Coeff);
// Dst := Src without its leading zero coefficients, complex like Src.
void StripLeadingZeros(const TVec& Src, TVec& Dst);
// Dst := Src[First .. Last], First and Last the indexes of the first and the last non-zero
// coefficient. Without a non-zero coefficient Dst is empty, First = 0 and Last = -1.
void TrimZeros(const TVec& Src, TVec& Dst, int& First, int& Last);
// Roots := the Coeff.Length - 1 roots (complex): first the zero roots that the trailing
// zero coefficients give, then the eigenvalues of the companion matrix of the trimmed
// polynomial. Leading zero coefficients leave the last elements 0. Coefficients whose
// ratios to the leading one leave the range are solved in a variable scaled by a power of
// two; with an INF or NaN coefficient (and 3 or more left) the computed roots are NaN.
void PolyRoots(TVec& Roots, const TVec& Coeff);
// B / A: Q := the quotient, R := the remainder B - A·Q (B's length). B shorter than A
// gives Q = [0] and R = B. Where a ratio of a coefficient to A[0] leaves the range, the
// division runs in a variable scaled by a power of two. "A.Complex<>B.Complex",
// "A[0]=0 !", "A.CValues[0]=(0,0) !".
void Deconv(const TVec& B, const TVec& A, TVec& Q, TVec& R);
