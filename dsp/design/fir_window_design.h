// Window-method FIR designs (ideal impulse responses shaped by a window), the Kaiser
// design with its length estimate, the oversampled Kaiser design of fractional-delay
// interpolators, a second-order notch, a first-order DC-removal filter and Savitzky-Golay
// smoothing filters.
//
// Band edges W are in the unit of the sampling frequency FS (Hz): one edge, or the two
// edges of a transition (its middle is the cut-off), for lowpass and highpass; two edges,
// or two transitions of two edges each, for bandpass and bandstop. The Hilbert and
// differentiator kinds take no edges but still accept 1, 2 or 4 of them. The six double
// differentiator and integrator kinds are refused with "FilterType not supported!".
// Messages are raised as EKorvaneException except "Length(W) <> 2" and "Length(W) must be
// 1,2 or 4", which are raised as Exception.
#pragma once

#include <span>

#include "dsp/design/filter_types.h"
#include "dsp/routines/windows.h"

class TRix;

// Fills the current length of H with the ideal impulse response of FilterType.
void FirIdealImpulse(TVec& H, std::span<const double> W, TFilterType FilterType, double FS);
// H := nearest((TapCount - 1)/Step) + 1 samples of the ideal response taken every Step
// taps from Offset. Raises "Step" for Step <= 0.
void FractionalIdealImpulse(int TapCount, TVec& H, std::span<const double> W, double Offset, double Step,
                            TFilterType FilterType, double FS);
// nearest((-20·log10(Ripple) - 8)/(2.285·Δω)), Δω = π·|W[1] - W[0]|/(FS/2); an empty W
// gives 0. Not limited: a Ripple of 1 or more gives a length below 1 (negative from
// about 0.4), which the caller limits. Raises "Length(W) <> 2", "Ripple <= 0" (no
// finite length) and "W[0] = W[1]".
int KaiserFirLength(std::span<const double> W, double Ripple, double FS);
// Designs H of its current length (at least 4; raised by one where the kind needs the
// other parity, at most 10000 or 9999) with the window, its parameter and the gain.
void FirWindowDesign(TVec& H, std::span<const double> W, double WindowParam, TFilterType FilterType,
                     TSignalWindowType Window, double Gain, double FS);
// The Kaiser design of the estimated length (4 .. 10000 within the parity the kind needs;
// ForceOdd makes it odd). Hilbert transformers and differentiators are designed for the
// top of the band with half the ripple.
void DesignKaiserFir(TVec& H, std::span<const double> W, double Ripple, TFilterType FilterType, double Gain, double FS,
                     bool ForceOdd);
// The oversampled Kaiser design for interpolation by 1/Step; returns the estimated
// length. AddTwo designs two taps more and drops the first nearest(1/Step) samples.
int DesignFractionalKaiserFir(TVec& H, std::span<const double> W, double Ripple, double Offset, double Step,
                              TFilterType FilterType, bool AddTwo, double Gain, double FS);
// Zeros at e^(±jω), poles at R·e^(±jω), ω = 2π·NotchFrequency/FS. Raises "not (0 < r < 1)"
// and "not (0 < NotchFrequency < FS/2)" (the ends pass).
void NotchDesign(TVec& Num, TVec& Den, double NotchFrequency, double R, double FS);
// A first-order DC blocker, a = 1 - π·TransitionBandwidth/FS: Num = (1, -1)·2a/(1 + a),
// Den = (1, -a). Raises "0 < TransitionBandwidth < FS/2".
void DcFilterDesign(TVec& Num, TVec& Den, double TransitionBandwidth, double FS);
// Diff := the least-squares estimators of the polynomial coefficients of a frame (row k:
// the k-th coefficient) and G := the smoothing matrix (row j smooths sample j); Weights
// (may be null) weigh the frame's samples. Raises "not Odd(FrameSize)!", "not
// CheckRange(0,Order,FrameSize-1)", "FrameSize <= 0", "Diff = nil", "Weights.Length <>
// FrameSize!", "Weights = complex!" and "Weights.Min <= 0", in this order.
void SavGolay(TRix& G, TRix* Diff, int FrameSize, int Order, const TVec* Weights);
// Taps := the centre row of G: the smoothing filter of the frame's middle sample.
void SavGolayFilterTaps(TVec& Taps, int FrameSize, int Order, const TVec* Weights);
