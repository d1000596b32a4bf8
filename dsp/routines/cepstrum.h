// Windowed zero-padded spectra, real and complex cepstra and running-phase unwrapping.
#pragma once

#include <cstdint>

#include "dsp/routines/windows.h"
#include "numeric/vector/vec.h"

enum TRunningPhase : int32_t { rpDefault, rpConstPhase, rpIntegerLag, rpPartial };

// Dst := the spectrum of Src windowed (periodic, no normalisation) over its N samples
// and padded with zeros to P = the power of two at or above ZeroPadding·N (at least 2;
// a ZeroPadding below 1 counts as 1). Real data give the P/2 + 1 complex lines of the
// packed real spectrum, complex data P lines. With Scale the spectrum is divided by N.
// Answers P/N. An empty Src raises "Src.Length = 0".
double ZeroPaddedSpectrum(const TVec& Src, TVec& Dst, int ZeroPadding, bool Scale, TSignalWindowType WindowType,
                          double WindowParam);
// The real cepstrum: the inverse transform of ln|spectrum| (non-finite values 0, the last
// line 0), its first half; or with Twice the magnitude of the spectrum of ln|spectrum|.
// RemoveMean removes the mean of the signal and of the log spectrum.
void RealCepstrum(const TVec& Src, TVec& Dst, bool RemoveMean, TSignalWindowType WindowType, bool Twice);
// The complex cepstrum: the inverse real transform of ln|S| + i·(unwrapped phase of S),
// S the zero-padded spectrum; the linear phase of an integer lag is removed first and
// that lag is the answer.
double ComplexCepstrum(const TVec& Src, TVec& Dst, int ZeroPadding);
// Dst := the phase Src unwrapped (steps beyond Period - Tolerance taken as wraps; Period
// 2π with Radians, Tolerance then in degrees, else 360), then corrected by Method:
// rpConstPhase adds e·i (e = Period/(2·Span)) and answers e·(N - 1); rpIntegerLag removes
// the linear phase of the integer lag it answers; rpPartial skips the unwrapping and adds
// e·(i mod g) wrapped into ±Period/2. "Src.Complex" for complex data.
double UnwrapRunningPhase(const TVec& Src, TVec& Dst, TRunningPhase Method, double Span, bool Radians,
                          double Tolerance);
