// All-pass substitutions that move a digital lowpass to another lowpass cut-off, a
// highpass cut-off, or a bandpass or bandstop band. Frequencies are normalised (1 =
// Nyquist): Fp is the cut-off of the given lowpass, Fc the new cut-off, Bw = f2 - f1 and
// Wo = √(f1·f2) the band of edges f1 < f2. Each sets K so that the new filter's response is
// 1 at its reference point (DC, Nyquist, the band centre, DC).
#pragma once

#include "numeric/core/types.h"

class TVec;

// Replaces every root r by the roots of N(x) - r·D(x) (N, D highest power first): Z and P
// grow by the factor Length - 1 and become complex; K is not changed.
void ZpkAllpassMap(TVec& Z, TVec& P, TSample& K, const TVec& D, const TVec& N);

void ZpkDigitalLpToLp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Fc);
void ZpkDigitalLpToHp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Fc);
void ZpkDigitalLpToBp(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Bw, TSample Wo);
void ZpkDigitalLpToBs(TVec& Z, TVec& P, TSample& K, TSample Fp, TSample Bw, TSample Wo);
