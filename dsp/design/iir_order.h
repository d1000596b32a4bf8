// The smallest IIR order that meets a pass-band ripple Rp and a stop-band attenuation Rs
// (both dB) at given band edges, and the natural frequencies a design of that order uses.
//
// BEdges, ascending: lowpass (Wp, Ws), highpass (Ws, Wp), bandpass (Ws1, Wp1, Wp2, Ws2),
// bandstop (Wp1, Ws1, Ws2, Wp2); normalised frequencies (1 = Nyquist) for digital filters,
// rad/s for analog ones. CuttoffFreq receives half as many natural frequencies. The
// bandstop estimates first move the pass edges towards the stop band as far as that lowers
// the order. Messages are raised as EKorvaneException before anything is written. The
// order is returned as the formulas give it, 0 and below included (a ripple not below the
// attenuation, a Butterworth stop edge inside the pass band); an order that is not finite
// raises "Order = Inf", and the elliptic estimate's complete integral refuses a parameter
// outside [0, 1].
#pragma once

#include <span>

#include "dsp/design/filter_types.h"
#include "numeric/core/types.h"

// The Butterworth estimate meets Rs exactly at the stop edge.
int ButterworthOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                     std::span<TSample> CuttoffFreq, bool Analog);
// Natural frequencies: the pass edges.
int ChebyshevIOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                    std::span<TSample> CuttoffFreq, bool Analog);
// Natural frequencies between the pass and the stop edges, where the attenuation is Rs.
int ChebyshevIIOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                     std::span<TSample> CuttoffFreq, bool Analog);
// Natural frequencies: the pass edges.
int EllipticOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                  std::span<TSample> CuttoffFreq, bool Analog);
