// Streaming FIR filters. A state keeps its delay line between calls, so consecutive
// blocks filter as one stream; a new state starts from a zero delay line.
//
// Single rate: y[n] = Σ_k taps[k]·x[n − k].
// Multi-rate: the input is first up-sampled by upFactor (input sample q lands at
// q·upFactor + upPhase, zeros elsewhere), filtered with the taps, and every
// downFactor-th sample from downPhase on is kept. One iteration reads downFactor
// input samples and writes upFactor output samples.
//
// The state owns its memory: create it with an init routine and release it with
// FirFree. A block call may take src == dst.
#pragma once

#include <type_traits>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <Element T>
struct FirState;

// StsFirLenErr for tapsLen < 1.
template <Element T>
Status FirInitSingleRate(FirState<T>** state, const T* taps, int tapsLen);

// StsFirMRFactorErr for a factor below 1, StsFirMRPhaseErr for a phase outside
// 0 .. factor − 1.
template <Element T>
Status FirInitMultiRate(FirState<T>** state, const T* taps, int tapsLen, int upFactor, int upPhase, int downFactor,
                        int downPhase);

// Filters numIters iterations: numIters samples for a single-rate state;
// numIters·downFactor samples into numIters·upFactor samples for a multi-rate one.
template <Element T>
Status Fir(const T* src, T* dst, int numIters, FirState<T>* state);

// One sample through a single-rate state (StsContextMatchErr for a multi-rate one).
template <Element T>
Status FirOne(std::type_identity_t<T> src, T* dst, FirState<T>* state);

// The single-rate sums of one block without a state: dst[i] := Σ_j reversedTaps[j]·
// src[i + j], i < n, where src holds n + tapsLen − 1 samples; summed in tap order, as
// Fir sums its outputs. dst must not overlap src. StsFirLenErr for tapsLen < 1.
template <Element T>
Status FirSlidingSums(const T* reversedTaps, int tapsLen, const T* src, T* dst, int n);

// Releases a state; nullptr is allowed.
template <Element T>
void FirFree(FirState<T>* state);

}  // namespace kernels
