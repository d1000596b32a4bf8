// Measures over spectra and frames: standard deviation from running sums, band RMS by
// spectrum type, bispectrum lines, the running-average update, frame means of
// magnitudes and the conjugation of interleaved pairs.
#pragma once

#include "dsp/routines/signal_types.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

// Dst := √((N·SumSq - Sum²)/(N·(N - 1))) element by element; a negative variance raises
// "Detected complete loss of numerical precision within StdDev routine. Consider
// reducing number of averages!". Returns Dst.
TVec& StdDevFromSums(const TVec& SumSq, const TVec& Sum, int N, TVec& Dst);
// The RMS value of the band Amplt[Index .. Index+Len-1] (Len = -1: to the end) of a
// spectrum of the given type (spAmplt when not AdjustByType); 0 for an empty band.
// "(Index+Len) > Amplt.Length"; "RMS of complex or cepstrum SpectrumType not supported!".
double BandRms(const TVec& Amplt, TSpectrumType SpectrumType, bool AdjustByType, int Index, int Len);
// Dst[j] := X[K]·X[j]·conj(X[j + K]): over j = K .. L-K-1 in a Dst of L values (zeros
// elsewhere) with FullLength, else Dst[m] for j = K + m in a Dst of L - 2K values.
// "Index > (Spectrum.Length div 2) -1".
void BispectrumLine(TVec& Dst, const TVec& X, int K, bool FullLength);
// Dst[m] := X[K]·X[m]·conj(X[K + m]) over the triangle of the one-sided bispectrum, or
// with TwoSided over both halves of a line of L div 2 values. "Index >
// (Spectrum.Length-1)", "Index > (Spectrum.Length div 2)".
void BispectrumTriangleLine(TVec& Dst, const TVec& X, int K, bool TwoSided);
// Avg := ((Total - 1)·Avg + New)/Total; Avg := New when Total < 2 or Count <= 0 (a Total
// <= 1 counts as Count + 1).
void AverageUpdate(TVec& Avg, const TVec& New, int Count, int Total);
void AverageUpdate(TRix& Avg, const TRix& New, int Count, int Total);
// Dst (real) := the mean of |Src| over each frame of FrameSize samples.
// "(Src.Length mod FrameSize) <> 0".
void FrameAbsMean(const TVec& Src, TVec& Dst, int FrameSize);
// Conjugates complex X, or the (re, im) pairs interleaved in a real X ("Odd(X.Length) =
// True!" for an odd length).
void ConjugateInterleaved(TVec& X);
