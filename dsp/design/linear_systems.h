// Conversions of a single-input single-output linear system between its representations,
// the frequency warping of the bilinear designs and the response used to normalise gains.
//
// Representations (the same for analog and digital systems):
// - zero-pole-gain: Z, P (zeros and poles, real or complex) and K; H(x) = K·∏(x - z)/∏(x - p);
// - transfer function: Num, Den, coefficients highest power first;
// - state space: A (n x n), B (input column), C (output row), D; H(x) = C·(xI - A)⁻¹·B + D;
// - biquad sections: six coefficients b0 b1 b2 a0 a1 a2 per section, run in cascade.
// Outputs are sized by the routines; every check runs before an input is reordered or an
// output written.
#pragma once

#include "numeric/core/types.h"

class TVec;
class TRix;

// The machine epsilon of the sample type.
inline constexpr TSample EPS = std::numeric_limits<TSample>::epsilon();

// The tolerance within which a value of V counts as real when zeros or poles are paired:
// (c·n·‖V‖₂ + 1)·EPS, n = V.Length, c = 10⁶ in the double build and 100 in the single one.
TSample PairTol(const TVec& V);

// 2·FS·tan(π·F/2): a normalised frequency (1 = Nyquist) as the analog frequency of the
// bilinear transform with sampling frequency FS; Unwarp is its inverse.
TSample Prewarp(TSample F, TSample FS);
TSample Unwarp(TSample W, TSample FS);

// Num, Den := the transfer function of np + 1 coefficients each (Den monic). Raises
// EKorvaneException "p.Length = 0" and "z.Length > p.Length".
void ZpkToTf(const TVec& Z, const TVec& P, TSample K, TVec& Num, TVec& Den);
// The zeros, poles and gain of Num/Den read in negative powers: Num is padded at its end
// to Den's length, so Num (1) over Den (1, -1) has a zero at 0. Raises Exception
// "num.Length > den.Length", "num.Length = 0", "abs(den[0]) < EPS" and
// "num.Complex <> den.Complex", in this order. A zero numerator gives K = 0 and no zeros.
void TfToZpk(const TVec& Num, const TVec& Den, TVec& Z, TVec& P, TSample& K);
// The controller canonical form of Num/Den (equal lengths). Raises Exception
// "Num.Lenght <> Den.Length" and, for Den[0] = 0, "abs(den[0]) < EPS".
void TfToSs(const TVec& Num, const TVec& Den, TRix& A, TVec& B, TVec& C, TSample& D);
// A balanced cascade of first- and second-order blocks of the pair-sorted zeros and poles
// (Z and P come back pair-sorted and complex). Raises Exception "Z.Lenght > P.Length".
void ZpkToSs(TVec& Z, TVec& P, TSample K, TRix& A, TVec& B, TVec& C, TSample& D);
// Biquad sections of the pair-sorted poles and zeros (Z and P come back sorted), K on the
// last section; an odd count ends in a first-order section. Raises EKorvaneException
// "p.Length = 0" and "z.Length <> p.Length".
void ZpkToBiquads(TVec& Z, TVec& P, TSample K, TVec& Sections);
// P := the eigenvalues of A; Z and K from SsZeros. An empty A gives K := D and leaves Z
// and P as they are.
void SsToZpk(const TRix& A, const TVec& B, const TVec& C, TSample D, TVec& Z, TVec& P, TSample& K);

// Re(∏(V - z)/∏(V - p)): H(V)/K for conjugate-symmetric zeros and poles at a point where
// the response is real.
TSample ZpkResponse(const TVec& Z, const TVec& P, const TCplx& V);
TSample ZpkResponse(const TVec& Z, const TVec& P, TSample V);
