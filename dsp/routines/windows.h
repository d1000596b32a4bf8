// Window functions. Every routine multiplies its window into the samples of a vector,
// or of the range Index, Len of it (Len = -1: to the end), in place, and returns the
// vector; complex samples are multiplied by the real window value in both parts. A
// caller that wants the bare window fills a vector with ones first. A range outside
// the vector raises the Self range error.
#pragma once

#include <cstdint>

#include "numeric/vector/vec.h"

// The window of the spectrum analyzers, the time-domain stage and the window-method
// FIR design (names by SignalWindowTypeName, dsp/routines/signal_texts.h).
enum TSignalWindowType : int32_t {
    wtRectangular, wtHanning, wtHamming, wtFlatTop, wtBartlett, wtBlackman, wtBlackmanHarris, wtBlackmanExact,
    wtCosineTappered, wtKaiser, wtChebyshev, wtExponent
};

// wmSymmetric: symmetric over the Len samples (denominator Len - 1); wmPeriodic: the
// first Len values of the window over Len + 1 points (denominator Len), the form for
// spectral analysis. Passed as a byte: any other value leaves the samples unchanged
// in the routines that take a mode.
enum TWindowMode : uint8_t { wmSymmetric = 0, wmPeriodic = 1 };

// Dispatches by WindowType: Param goes to Blackman (Alpha), Kaiser (Beta), Chebyshev
// (attenuation in dB) and ExponentDown (final value); CosineTappered always gets 20
// percent; Bartlett, CosineTappered, Kaiser, Chebyshev and ExponentDown ignore Mode.
// With Normalize the range is then scaled by 1/(mean of the range) (by 1 for
// wtRectangular). A WindowType beyond wtExponent leaves the samples unchanged.
TVec& ApplyWindow(TVec& Vec, TSignalWindowType WindowType, TWindowMode Mode, double Param, bool Normalize);
TVec& ApplyWindow(TVec& Vec, TSignalWindowType WindowType, TWindowMode Mode, double Param, bool Normalize,
                  int Index, int Len);

// 0.5 - 0.5·cos, 0.54 - 0.46·cos and the triangle; ranges of 2 samples or fewer are
// left unchanged.
TVec& Hanning(TVec& Vec, TWindowMode Mode);
TVec& Hanning(TVec& Vec, TWindowMode Mode, int Index, int Len);
TVec& Hamming(TVec& Vec, TWindowMode Mode);
TVec& Hamming(TVec& Vec, TWindowMode Mode, int Index, int Len);
TVec& Bartlett(TVec& Vec);
TVec& Bartlett(TVec& Vec, int Index, int Len);
// (Alpha + 1)/2 - 0.5·cos(2πn/D) - (Alpha/2)·cos(4πn/D); Alpha = -0.16 gives the
// classical 0.42, 0.5, 0.08. Ranges of 3 samples or fewer are left unchanged.
TVec& Blackman(TVec& Vec, TWindowMode Mode, double Alpha);
TVec& Blackman(TVec& Vec, TWindowMode Mode, double Alpha, int Index, int Len);

// Three-term cosine windows a0 - a1·cos(2πi/D) + a2·cos(4πi/D), D = Len - 1
// (symmetric) or Len (periodic); a mode other than wmPeriodic counts as symmetric. One
// sample of a symmetric window is 1.
TVec& FlatTop(TVec& Vec, TWindowMode Mode);
TVec& FlatTop(TVec& Vec, TWindowMode Mode, int Index, int Len);
TVec& BlackmanHarris(TVec& Vec, TWindowMode Mode);
TVec& BlackmanHarris(TVec& Vec, TWindowMode Mode, int Index, int Len);
TVec& BlackmanExact(TVec& Vec, TWindowMode Mode);
TVec& BlackmanExact(TVec& Vec, TWindowMode Mode, int Index, int Len);

// I0(Beta·√(1 - t²))/I0(Beta), t from -1 to 1 over the range; end values below
// 2.220446049250313e-20 become 0. One sample is 1.
TVec& Kaiser(TVec& Vec, double Beta);
TVec& Kaiser(TVec& Vec, double Beta, int Index, int Len);
// The Kaiser window sampled at Offset + i·Step instead of i (Offset in 0 .. 1, else
// "FractionalKaiser: Offset parameter must be between 0 and 1!").
TVec& FractionalKaiser(TVec& Vec, double Beta, double Offset, double Step);
TVec& FractionalKaiser(TVec& Vec, double Beta, double Offset, double Step, int Index, int Len);

// Dolph-Chebyshev window from its coefficient recurrence, for a sidelobe attenuation in
// dB. One sample is 1.
TVec& Chebyshev(TVec& Vec, double Attenuation, int Index, int Len);
// Raised-cosine tapers over n = round(Percent·Len/200) samples at each end (mirrored,
// so the window is symmetric), flat in between; Percent outside 0 .. 100 raises
// "not (0 < Percent < 100)". A taper of one sample is 0.
TVec& CosineTappered(TVec& Vec, double Percent, int Index, int Len);
// exp(i·ln(Final)/(Len - 1)): from 1 at the first sample down to Final at the last.
// One sample is 1.
TVec& ExponentDown(TVec& Vec, double Final, int Index, int Len);

// The bare window of an N-sample analysis frame in its periodic form (ones for
// wtRectangular): Blackman with Alpha -0.16, Kaiser with the Beta of SidelobeAtt,
// Chebyshev with SidelobeAtt dB and ExponentDown to ExpWindow. Window becomes real.
void AnalysisWindow(TVec& Window, int N, TSignalWindowType WindowType, double SidelobeAtt, double ExpWindow);
// Multiplies the real Window (from its first value) into Len samples of Frame from
// Index; complex samples in both parts. A range beyond Frame raises the Self range
// error, one longer than Window the X range error.
void MultiplyWindow(TVec& Frame, const TVec& Window, int Index, int Len);

// The modified Bessel function of the first kind of order zero.
double BesselI0(double X);
// Kaiser Beta of a spectral window for a sidelobe attenuation in dB (clamped into
// 13 .. 300).
double KaiserBetaFromSidelobeAtt(double AttDb);
// Kaiser Beta of a window-method FIR design for a passband/stopband ripple.
double KaiserBetaFromRipple(double Ripple);
