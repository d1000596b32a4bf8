// Frequency transformations of an analog lowpass prototype (cut-off 1 rad/s) to lowpass,
// highpass, bandpass and bandstop, and the bilinear transform to the z-plane; each on
// zeros, poles and gain and on state space. All change their arguments in place.
//
// Wo is the target cut-off or centre angular frequency, Bw the bandwidth (rad/s) of the
// band transformations, FS the sampling frequency of the bilinear transform. The zero
// completions follow the parity of the pole count and are exact for the prototypes' three
// shapes: no zeros, as many zeros as poles, one zero fewer than poles.
#pragma once

#include "numeric/core/types.h"

class TVec;
class TRix;

void ZpkLpToLp(TVec& Z, TVec& P, TSample& K, TSample Wo);
void ZpkLpToHp(TVec& Z, TVec& P, TSample& K, TSample Wo);
void ZpkLpToBp(TVec& Z, TVec& P, TSample& K, TSample Bw, TSample Wo);
// Leaves K = 1: the bandstop keeps the prototype's response at DC and infinity at 1.
void ZpkLpToBs(TVec& Z, TVec& P, TSample& K, TSample Bw, TSample Wo);
// x -> (1 + x/(2·FS))/(1 - x/(2·FS)) for every zero and pole, K scaled to keep the
// response; PadZeros adds zeros at -1 up to the number of poles. Raises Exception
// "z.Length > p.Length".
void ZpkBilinear(TVec& Z, TVec& P, TSample& K, bool PadZeros, TSample FS);

// The same on state space. The highpass and bandstop forms invert A and the bilinear form
// solves with I - A/(2·FS); a singular matrix raises EKorvaneException with the solver's
// error text.
void SsLpToLp(TRix& A, TVec& B, TVec& C, TSample Wo);
void SsLpToHp(TRix& A, TVec& B, TVec& C, TSample Wo, TSample& D);
void SsLpToBp(TRix& A, TVec& B, TVec& C, TSample Bw, TSample Wo);
void SsLpToBs(TRix& A, TVec& B, TVec& C, TSample Bw, TSample Wo, TSample& D);
void SsBilinear(TRix& A, TVec& B, TVec& C, TSample FS, TSample& D);
