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
// e^(-i2π(StopFreq - StartFreq)/(Count·FS)). Computed by Bluestein's method: the chirp
// c[j] = exp(j²·ln(W)/2), the input weighted by A^(-k)·c[k], one linear convolution with
// 1/c (TVec.Convolve), not Count·Src.Length sums. The chirp, the powers of A and the
// filter depend only on the contour and the lengths: the calling thread keeps those of
// its last few contours.
void ChirpZ(const TVec& Src, int Count, TVec& Dst, double StartFreq, double StopFreq, double FS, double StartRadius,
            double StopRadius);
