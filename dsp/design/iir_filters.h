// IIR filter designs of five families - Butterworth, Chebyshev type I and II, elliptic and
// Bessel - as lowpass, highpass, bandpass or bandstop, from an order and one or two cut-off
// frequencies; and the minimum orders that meet a ripple and an attenuation (iir_order.h).
//
// Every design starts from the family's analog prototype, transforms it to the band type
// and, for a digital filter, applies the bilinear transform with sampling frequency 2 after
// prewarping the band edges; the ftZeroPoleDiscrete path makes the prototype digital first
// and moves it with a digital all-pass substitution.
//
// CutoffFreq: one value for lowpass and highpass, two ascending values for bandpass and
// bandstop; normalised frequencies (1 = Nyquist) for digital filters, rad/s for analog ones.
// Rp is the pass-band ripple and Rs the stop-band attenuation, both in dB. Each routine
// returns the frequency Wo of its band-edge step (ChebyshevIIZpk and EllipticZpk return 0
// in the ftZeroPoleDiscrete path). The messages are raised as EKorvaneException.
#pragma once

#include <cstdint>
#include <span>

#include "dsp/design/filter_types.h"
#include "dsp/design/iir_prototypes.h"
#include "numeric/core/types.h"

class TVec;
class TRix;

enum TIirFilterMethod : int32_t { fimButter, fimChebyshevI, fimChebyshevII, fimElliptic, fimDC, fimNotch, fimBessel };

// ftStateSpaceAnalog: transformed in state space, zeros and poles computed from it;
// ftZeroPoleAnalog: transformed on the analog zeros and poles; ftZeroPoleDiscrete: a digital
// prototype moved by a digital frequency transformation.
enum TIirFrequencyTransform : int32_t { ftStateSpaceAnalog, ftZeroPoleAnalog, ftZeroPoleDiscrete };

using TCutoffFreq = std::span<const TSample>;

TSample ButterworthZpk(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                       TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K);
TSample ButterworthTf(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Num, TVec& Den);
TSample ButterworthSs(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog, TRix& A, TVec& B,
                      TVec& C, TSample& D);

TSample ChebyshevIZpk(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K);
TSample ChebyshevITf(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog,
                     TIirFrequencyTransform Transform, TVec& Num, TVec& Den);
TSample ChebyshevISs(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog, TRix& A,
                     TVec& B, TVec& C, TSample& D);

TSample ChebyshevIIZpk(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog,
                       TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K);
TSample ChebyshevIITf(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Num, TVec& Den);
TSample ChebyshevIISs(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog, TRix& A,
                      TVec& B, TVec& C, TSample& D);

TSample EllipticZpk(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                    TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K);
TSample EllipticTf(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                   TIirFrequencyTransform Transform, TVec& Num, TVec& Den);
TSample EllipticSs(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                   TRix& A, TVec& B, TVec& C, TSample& D);

TSample BesselZpk(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                  TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K);
TSample BesselTf(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                 TIirFrequencyTransform Transform, TVec& Num, TVec& Den);
TSample BesselSs(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog, TRix& A, TVec& B, TVec& C,
                 TSample& D);

// The band-edge step: W := 4·tan(π·F/2) (F itself when Analog); lowpass and highpass give
// Wo := W₀, Bw := 0, the band types Wo := √(W₀·W₁), Bw := W₁ - W₀. Raises
// "(Length(CutoffFreq) <> 1)", "(Length(CutoffFreq) <> 2)", "CutoffFreq out of range!" for
// a digital frequency outside 0 < F < 1, an analog one not above 0 or a band that does not
// ascend, and "FilterType not suported!" for a type beyond bandstop.
void IirBandEdges(TCutoffFreq CutoffFreq, bool Analog, TFilterType FilterType, TSample& Wo, TSample& Bw);
// The exact zeros of an all-pole design of order Order: none (analog lowpass), at 0, at ±1,
// or the conjugate pair of the band centre (bandstop; e^(±jω₀), ω₀ = 2·arctan(Wo/4)).
void IirBandZeros(int Order, TFilterType FilterType, bool Analog, TVec& Z, TSample Wo);
// ZpkResponse at the pass-band reference point: 1 (lowpass, bandstop), -1 (highpass) or the
// digital band centre e^(jπ·Unwarp(Wo, 2)) (bandpass). Raises "FilterType not suported!".
TSample IirBandGain(const TVec& Z, const TVec& P, TFilterType FilterType, TSample Wo);
