// The discrete-time Fourier transform at chosen frequencies (Goertzel) and on a spiral
// contour (chirp-z). Frequencies of the Goertzel routines are normalised: real data
// accept 0 < f < 0.5, complex data 0 < f < 1; others raise EKorvaneInvalidArgument.
#pragma once

#include "numeric/vector/vec.h"

// Dst := Σ Src[n]·e^(-i2π·Freq·n). An empty Src leaves Dst unchanged.
void Goertz(const TVec& Src, TCplx& Dst, double Freq);
// The same for two frequencies in one pass.
void GoertzTwo(const TVec& Src, TCplx& Dst0, TCplx& Dst1, double Freq0, double Freq1);
// Dst (complex, Freq.Length values) := the transform at every Freq[i]; every frequency
// in one pass over Src (kernels::GoertzMany), each value what Goertz gives for its
// frequency. An empty Src gives zeros.
void GoertzMany(const TVec& Src, const TVec& Freq, TVec& Dst);

// Dst[k] := Σ Src[n]·A^(-n)·W^(n·k), k < Count, the z-transform on the points A·W^(-k):
// A = StartRadius·e^(i2π·StartFreq/FS), W = (StopRadius/StartRadius)^(-1/Count)·
// e^(-i2π(StopFreq - StartFreq)/(Count·FS)). Computed by Bluestein's method as one
// convolution, not Count·Src.Length sums: through transforms of a length Q >= Src.Length
// + Count - 1 with no prime factor above 5. The weights, the chirps and the filter's
// transform depend only on the contour and the lengths: the calling thread keeps those
// of its last few contours, so that a repeated call costs two transforms of length Q.
void ChirpZ(const TVec& Src, int Count, TVec& Dst, double StartFreq, double StopFreq, double FS, double StartRadius,
            double StopRadius);
