// What the Fourier transforms of vectors and matrices share: the frame every
// transform runs in, the descriptor kinds an object's layout adds, and the
// conjugate mirroring that extends a real signal's half spectrum.
//
// The frame: a committed descriptor of the wanted kind from the process-wide cache
// (the object's remembered slot passed along and updated), one compute call on it,
// the descriptor handed back (also when the call failed), then the call's status
// checked. A failed call raises Exception with the operation's prefix followed by
// the text of the status. Argument checks run before the frame, so a refused call
// never holds a descriptor.
#pragma once

#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/core/korvane.h"

namespace transform_frame {

// Raises Exception(Prefix + the text of Status).
[[noreturn]] void RaiseTransformError(const char* Prefix, int Status);

// Size2 = 0 asks for a 1-D descriptor of length Size1; otherwise a 2-D descriptor of
// Size1 rows and Size2 columns, or with cefUse1D a batch of Size1 rows of length
// Size2. Call receives the descriptor and returns the compute call's status.
template <class Compute>
void Run(int& DescIndex, int Size1, int Size2, TCacheEntryFlags Flags, const char* Prefix, Compute&& Call) {
    TDFTIDescriptorCache& cache = FFTDescriptorCache();
    kernels::FftDescriptor* desc =
        Size2 == 0 ? cache.GetDesc(Size1, Flags, DescIndex) : cache.GetDesc(Size1, Size2, Flags, DescIndex);
    struct TRelease {
        TDFTIDescriptorCache& Cache;
        int Index;
        ~TRelease() { Cache.ReleaseDscr(Index); }
    };
    int status;
    {
        TRelease release{cache, DescIndex};
        status = Call(desc);
    }
    if (status != 0) RaiseTransformError(Prefix, status);
}

// The compute calls on a descriptor, in place and out of place; each returns the
// call's status.
inline int Forward(const kernels::FftDescriptor* D, TSample* InOut) { return kernels::FftComputeForward(D, InOut); }
inline int Forward(const kernels::FftDescriptor* D, const TSample* In, TSample* Out) {
    return kernels::FftComputeForward(D, In, Out);
}
inline int Backward(const kernels::FftDescriptor* D, TSample* InOut) { return kernels::FftComputeBackward(D, InOut); }
inline int Backward(const kernels::FftDescriptor* D, const TSample* In, TSample* Out) {
    return kernels::FftComputeBackward(D, In, Out);
}

// N reals spread into 2N: Dst[2k] := Src[k], Dst[2k + 1] := 0.
void SpreadWithZeros(const TSample* Src, int N, TSample* Dst);

// The object's scrambled order, and for real transforms its storage format.
inline TCacheEntryFlags Scrambled(const TDenseKorvane& Obj, TCacheEntryFlags Flags) {
    if (Obj.FFTScrambled()) Flags += cefScrambled;
    return Flags;
}
inline TCacheEntryFlags ScrambledPacked(const TDenseKorvane& Obj, TCacheEntryFlags Flags) {
    if (Obj.FFTStorageFormat() == fsfPack) Flags += cefPack;
    if (Obj.FFTStorageFormat() == fsfPerm) Flags += cefPerm;
    return Scrambled(Obj, Flags);
}
// An inverse transform: backward, scaled by 1/N unless NoScale.
inline TCacheEntryFlags Inverse(TCacheEntryFlags Flags, bool NoScale) {
    Flags += cefBackward;
    if (!NoScale) Flags += cefUseScale;
    return Flags;
}

inline bool Packed(const TDenseKorvane& Obj) { return Obj.FFTStorageFormat() != fsfCCS; }

// Sizes a destination to Length complex values; one that has them already is left
// as it is without a call (as Size itself would leave it).
template <class TObj>
inline void SizeComplex(TObj& Obj, int Length) {
    if (Obj.Length() != Length || !Obj.Complex()) Obj.Size(Length, true);
}

// X holds bins 0 .. N/2 of the spectrum of N real values; fills X[N/2 + 1 .. N - 1]
// with the conjugates of X[(N + 1)/2 - 1 .. 1] (X[N - k] = conj X[k]).
void MirrorConjugates(TCplx* X, int N);

// Number of values of the real signal whose CCS spectrum fills M complex values:
// 2M - 1 for a signal of odd length, else 2M - 2.
inline int CcsSignalLength(int M, bool OddLength) { return 2 * M - (OddLength ? 1 : 2); }

// Number of signal values in a CCS layout of R reals (a vector, or one row): R - 2, or
// R - 1 for a signal of odd length. For an odd R with the odd-length flag that signal's
// spectrum would take R + 1 values, one pair beyond the R div 2 complex values that hold
// it (beyond a window's or an adopted array's end, beyond the last row of a matrix): the
// signal then fills those complex values, 2·(R div 2) - 1 = R - 2 values.
inline int CcsSignalOfReals(int R, bool OddLength) {
    if (OddLength && R % 2 != 0) return R - 2;
    return R - (OddLength ? 1 : 2);
}

}  // namespace transform_frame
