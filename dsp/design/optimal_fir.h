// Optimal (Parks-McClellan) linear-phase FIR designs: multi-band filters with piecewise
// constant gains, differentiators, double differentiators, integrators, double integrators
// and Hilbert transformers; and the filter lengths that edges and deviations need.
//
// Bands hold two edges per band in Hz (0 .. FS/2), ascending; Gains, Weights and
// Deviations one value per band (deviations linear). Messages are raised as
// EKorvaneException; nothing is written to H before the checks have passed.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "dsp/design/filter_types.h"
#include "numeric/core/types.h"

class TVec;

// Every type but rmtMultiband is designed with an antisymmetric impulse response.
enum TRemezType : int32_t {
    rmtMultiband,
    rmtDifferentiator,
    rmtHilbert,
    rmtIntegrator,
    rmtDoubleDifferentiator,
    rmtDoubleIntegrator
};

// The defaults of the designs that are not given their own: grid points per extremal
// frequency (16) and the pass count below which OptimalFirDesign reports convergence (50).
// Callers with their own values pass them to each design instead of writing these.
extern std::atomic<int> GridDensity;
extern std::atomic<int> RemezMaxIterations;

// Designs H of its current length (3 .. 10000); returns the number of exchange passes (51
// when the pass limit stopped it or the taps miss Dev, see RemezExchangeDesign) and the
// final deviation in Dev. Hilbert transformers
// answer -j in their band; differentiators and integrators take the desired gain per
// rad/s (Ω = 2π·f·FS) and, unless KeepWeights, weigh the error relative to it. Raises
// "Length(weights) <> Length(gains)", "Length(bands) <> 2*Length(gains)", "Remez: Weights
// must be positive!" (a zero weight would divide by zero), "Remez: Overlapping bands!", the grid-density message when a band or the whole grid holds too
// few points for Density, and the messages of the exchange.
int Remez(TVec& H, std::span<const TSample> Bands, std::span<const TSample> Gains, std::span<const TSample> Weights,
          TRemezType RemezType, TSample& Dev, TSample FS, bool KeepWeights, int Density = GridDensity.load());

// The Herrmann-Rabiner-Chan length of one transition from F1 to F2 (cycles per sample)
// with deviations Dev1 and Dev2. Raises "Deviation <= 0" for a deviation that is not a
// positive number and "F1 = F2" for a transition without width.
TSample FirLengthEstimate(TSample F1, TSample F2, TSample Dev1, TSample Dev2);

// The estimated length (at least 3; odd when the last band passes) and, in Weights, one
// weight per band: the largest deviation over the band's deviation. Raises "Length(gains)
// <> Length(weigth)", "Length(bands) <> 2*Length(gains)" and the estimate's messages.
int RemezLength(std::span<const TSample> Bands, std::span<const TSample> Gains, TSample FS, TVec& Weights,
                std::span<const TSample> Deviations);

// The length of a design of FilterType from two edges (one band) or four edges (two
// transitions) in Hz with ripple Ripple: 4 .. 10000, even for the Even types and odd
// (5 .. 9999) for the Odd types. Raises "(Length(W) <> 4) and (Length(W) <> 2)". Two edges
// of a bandpass or bandstop make no bands: RemezLength answers 3 for them, so the length is
// the lower limit 4 (OptimalFirDesign designs nothing from two such edges).
int OptimalFirLength(std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Ripple);

// The estimate OptimalFirLength starts from, before its limits and parity: what RemezLength
// answers for the bands of FilterType (at least 3, unbounded above). Callers that refuse
// designs the estimate finds impossible look at it; the messages are OptimalFirLength's.
int OptimalFirEstimate(std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Ripple);

// Designs H of its current length with gain Gain and unit weights: lowpass and highpass
// from two edges, bandpass and bandstop from four, the typed responses from two. True when
// the exchange needed fewer than MaxIterations passes, and when nothing was designed (two
// edges of a bandpass or bandstop leave H unchanged). Raises "(Length(W) <> 4) and
// (Length(W) <> 2)".
bool OptimalFirDesign(TVec& H, std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Gain,
                      int MaxIterations = RemezMaxIterations.load(), int Density = GridDensity.load());

// H := a design of the length OptimalFirLength estimates; with OddLength an even length
// grows by one unless the type is one of the Even types.
void OptimalFir(TVec& H, std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Gain, TSample Ripple,
                bool OddLength, int Density = GridDensity.load());
