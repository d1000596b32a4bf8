// Tone and triangle generators that continue their phase from block to block.
// relFreq is in cycles per sample. *phase is the phase of the first sample on entry
// and the phase of the sample after the block on return, in 0 .. 2π.
//
// Tone, α = 2π·relFreq·n + phase:
//   real     x[n] = magnitude·cos(α)
//   complex  x[n] = magnitude·(cos(α) + i·sin(α))
// Triangle with asymmetry h (−π .. π), of period 2π in α (taken modulo 2π):
//   T(α) = 1 − 2α/(π + h)               for 0 ≤ α < π + h (falling from the peak)
//   T(α) = −1 + 2(α − π − h)/(π − h)    for π + h ≤ α < 2π (rising back)
//   real     x[n] = magnitude·T(α)
//   complex  x[n] = magnitude·(T(α) + i·T(α − π/2))
// h = 0 gives a symmetric triangle with the phase of the cosine.
//
// Frequency ranges: real 0 .. 0.5, complex tone 0 .. 1 (1 excluded), complex
// triangle −1 .. 1 (both excluded); outside them StsToneFreqErr / StsTrnglFreqErr.
// A phase outside 0 .. 2π (2π excluded) gives StsTonePhaseErr / StsTrnglPhaseErr,
// an asymmetry outside −π .. π StsTrnglAsymErr. Any magnitude is accepted.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <Element T>
Status Tone(T* dst, int len, double magnitude, double relFreq, double* phase);

template <Element T>
Status Triangle(T* dst, int len, double magnitude, double relFreq, double asym, double* phase);

}  // namespace kernels
