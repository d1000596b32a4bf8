// The invariant zeros and the gain of a single-input single-output state-space system.
#pragma once

#include "numeric/core/types.h"

class TVec;
class TRix;

// Z := the zeros of (A, B, C, D) and K := the factor for which K·∏(s - z)/∏(s - p) is
// C·(sI - A)⁻¹·B + D: D when there are n zeros, otherwise the first non-zero Markov
// parameter C·A^(r-1)·B (r = n - number of zeros); 0 for a system whose response is zero.
// The system is compressed by Householder reflections (in the sample type) until the
// zeros are the finite eigenvalues of a square pencil: the reduced compound matrix
// [B A; D C] pertransposed into af, af and bf = [0 I] compressed from the right, the
// eigenvalues of af·bf⁻¹ (TRix Inv, Mul, Eig). Rank decisions use tol = 2·EPS·‖A‖_F on the system with
// B and [C D] scaled to unit length (so the size of the gain does not decide them); D counts
// as zero below 2·EPS·‖B‖·‖C‖/‖A‖_F, later feed-through residues below max(tol, 10·n·EPS).
// Modes that B does not reach are zeros as well as poles. Raises Exception
// "a.Rows <> b.Length" and "b.Length <> c.Length". B and C empty give no zeros and K = D.
void SsZeros(TVec& Z, TSample& K, const TRix& A, TSample D, const TVec& C, const TVec& B);
