// The normalised analog lowpass prototypes (cut-off 1 rad/s) of the IIR designs: zeros,
// poles (complex vectors; Z empty where the prototype has no finite zeros) and the gain K
// of H(s) = K·∏(s - z)/∏(s - p).
#pragma once

#include <span>

#include "numeric/core/types.h"

class TVec;
class TObject;

// The largest order the IIR designs accept.
inline constexpr int MaxIirOrder = 50;

void ButterworthPrototype(int Order, TVec& Z, TVec& P, TSample& K);
// Rp: pass-band ripple in dB; an even order has its DC gain at -Rp dB.
void ChebyshevIPrototype(int Order, TSample Rp, TVec& Z, TVec& P, TSample& K);
// Rs: stop-band attenuation in dB; DC gain 1.
void ChebyshevIIPrototype(int Order, TSample Rs, TVec& Z, TVec& P, TSample& K);
// Raises EKorvaneException "not (1 < Order < MaxIirOrder)" for an order outside 1 .. 50 and
// "Ripple out of range!" unless 0 < Rp < Rs.
void EllipticPrototype(int Order, TSample Rp, TSample Rs, TVec& Z, TVec& P, TSample& K);
// Poles scaled so that their negated product is 1 (DC gain 1, phase-matched at infinity).
void BesselPrototype(int Order, TVec& Z, TVec& P, TSample& K);

// The objectives of the elliptic prototype, in the form the optimisers call.
// |K(m)/K(1 - m) - t| of the parameter m = Pars[0] (clamped to 0 .. 1), t = Consts[0]: |t|
// for m <= EPS and the largest sample value for m + EPS >= 1.
TSample EllipticModulusCost(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const> ObjConsts);
// |Consts[0] - sn(x)/cn(x)| of x = Pars[0] with parameter Consts[1].
TSample EllipticPoleCost(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const> ObjConsts);
