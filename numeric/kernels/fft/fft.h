// FFT descriptors over FFTW3 (fftw3 for double, fftw3f for float).
//
// A descriptor is configured, committed and then computes forward and backward
// transforms on any caller's arrays. Every call returns a status: 0 (FftNoError) on
// success, a positive FftStatus otherwise; FftStatusString gives its text.
//
// Geometry. Lengths[0] is the dimension whose elements lie next to each other (the
// row length of a matrix), Lengths[1] the slower one (the rows). Strides are
// [offset, stride of Lengths[0], stride of Lengths[1]]. Distances separate the
// transforms of a batch. Strides, distances and offsets count complex elements in
// the complex domain and real values in the real domain, on both sides of a real
// transform (a spectrum is addressed as real values: Re(k) at 2k, Im(k) at 2k + 1
// in CCS). The input settings describe the input of the transform being computed
// (the signal for a forward, the spectrum for a backward transform) and the output
// settings its output; in place, the output takes the input settings unless its own
// were set.
//
// Real spectra (packed formats), for a signal of n values with bins R(k) + i I(k):
//   CCS:  bins 0 .. n/2, interleaved: R0 0 R1 I1 ... (n + 2 values for even n,
//         n + 1 for odd n).
//   Pack: R0 R1 I1 R2 I2 ... and R(n/2) last for even n (n values).
//   Perm: R0 R(n/2) R1 I1 R2 I2 ... for even n; as Pack for odd n (n values).
// Two-dimensional real spectra (m rows of n values) use the format along each row;
// the columns that hold bins whose row frequency is 0 or n/2 carry sequences in
// the row index that are themselves conjugate-even, and those are stored down the
// column in the same format. CCS then takes m + 2 rows of n + 2 (or n + 1) values:
// column 0 (and column n for even n) holds that sequence in CCS down the column,
// columns 1 and n + 1 are zero, the other bins fill rows 0 .. m - 1, and rows m
// and m + 1 of those columns are zero. Pack and Perm take m rows of n values.
//
// Defaults: one transform; dense rows; not in place; backward scale 1; CCS; ordered.
// Committing checks that offsets and distances are at least 0, strides at least 1
// and the distances of a batch at least 1 (FftInvalidConfiguration otherwise); a
// two-dimensional descriptor computes one transform (FftUnimplemented for more).
//
// Backward-scrambled ordering: a forward transform leaves its bins permuted and the
// backward transform takes them permuted; the permutation is the bit reversal of
// each complex-domain dimension whose length is a power of two. Other lengths and
// real-domain transforms keep natural order, which keeps the ordering's one promise
// (backward of forward restores the signal).
//
// Plans. Committing creates the FFTW plans under FftPlannerLock(), with
// FFTW_ESTIMATE: planning then takes microseconds to milliseconds instead of the
// seconds FFTW_MEASURE spends on large lengths under the cache's lock, and the plan
// matches what a caller gets from FFTW with the same flag. Each direction gets a
// plan for arrays with the alignment of FFTW's own allocations (16-byte aligned,
// which every object's storage is); arrays at any other address (sub-ranges at odd
// offsets) run on an FFTW_UNALIGNED plan that the descriptor makes on first need.
// Transforms execute through FFTW's new-array interface, so a committed descriptor
// may compute on several threads at once. Out-of-place transforms leave their input
// unchanged.
#pragma once

#include <complex>
#include <cstdint>
#include <mutex>
#include <string>

namespace kernels {

// Configuration values. The numbers are those of the published descriptor interface.
enum class FftPrecision : int32_t { Single = 35, Double = 36 };
enum class FftDomain : int32_t { Complex = 32, Real = 33 };
enum class FftPackedFormat : int32_t { CCS = 54, Pack = 55, Perm = 56 };
enum class FftPlacement : int32_t { InPlace = 43, NotInPlace = 44 };
enum class FftOrdering : int32_t { Ordered = 48, BackwardScrambled = 49 };

enum FftStatus : int32_t {
    FftNoError = 0,
    FftMemoryError = 1,                // memory could not be allocated
    FftInvalidConfiguration = 2,       // a value out of range (length < 1, dimension not 1 or 2, ...)
    FftInconsistentConfiguration = 3,  // the settings or the arrays do not fit together
    FftBadDescriptor = 5,              // null descriptor, or not committed
    FftUnimplemented = 6,              // a combination this layer does not compute
    FftInternalError = 7,              // FFTW could not plan the transform
};

// The text of an FFT status.
std::string FftStatusString(int Status);

class FftDescriptor;  // opaque

// Dimension 1 or 2; Lengths holds Dimension values, each at least 1.
int FftCreateDescriptor(FftDescriptor*& Desc, FftPrecision Precision, FftDomain Domain, int Dimension,
                        const int32_t* Lengths);
// Frees the descriptor (a null one is fine) and sets Desc to null.
int FftFreeDescriptor(FftDescriptor*& Desc);

// Settings. Changing a committed descriptor uncommits it.
int FftSetPackedFormat(FftDescriptor* Desc, FftPackedFormat Format);
int FftSetNumberOfTransforms(FftDescriptor* Desc, int32_t Count);
int FftSetInputDistance(FftDescriptor* Desc, int32_t Distance);
int FftSetOutputDistance(FftDescriptor* Desc, int32_t Distance);
// Strides: Dimension + 1 values, [offset, stride of Lengths[0], (stride of Lengths[1])].
int FftSetInputStrides(FftDescriptor* Desc, const int32_t* Strides);
int FftSetOutputStrides(FftDescriptor* Desc, const int32_t* Strides);
int FftSetPlacement(FftDescriptor* Desc, FftPlacement Placement);
int FftSetBackwardScale(FftDescriptor* Desc, double Scale);
int FftSetBackwardScale(FftDescriptor* Desc, float Scale);
int FftSetOrdering(FftDescriptor* Desc, FftOrdering Ordering);

// Validates the settings and creates the plans.
int FftCommitDescriptor(FftDescriptor* Desc);

// Transforms. The one-array forms need an in-place descriptor, the two-array forms
// an out-of-place one. The element type says only how the arrays are addressed: a
// real-domain spectrum or a complex signal may be passed as real values (interleaved)
// or as complex values; the precision must be the descriptor's.
int FftComputeForward(const FftDescriptor* Desc, double* InOut);
int FftComputeForward(const FftDescriptor* Desc, const double* In, double* Out);
int FftComputeForward(const FftDescriptor* Desc, float* InOut);
int FftComputeForward(const FftDescriptor* Desc, const float* In, float* Out);
int FftComputeForward(const FftDescriptor* Desc, std::complex<double>* InOut);
int FftComputeForward(const FftDescriptor* Desc, const std::complex<double>* In, std::complex<double>* Out);
int FftComputeForward(const FftDescriptor* Desc, std::complex<float>* InOut);
int FftComputeForward(const FftDescriptor* Desc, const std::complex<float>* In, std::complex<float>* Out);

int FftComputeBackward(const FftDescriptor* Desc, double* InOut);
int FftComputeBackward(const FftDescriptor* Desc, const double* In, double* Out);
int FftComputeBackward(const FftDescriptor* Desc, float* InOut);
int FftComputeBackward(const FftDescriptor* Desc, const float* In, float* Out);
int FftComputeBackward(const FftDescriptor* Desc, std::complex<double>* InOut);
int FftComputeBackward(const FftDescriptor* Desc, const std::complex<double>* In, std::complex<double>* Out);
int FftComputeBackward(const FftDescriptor* Desc, std::complex<float>* InOut);
int FftComputeBackward(const FftDescriptor* Desc, const std::complex<float>* In, std::complex<float>* Out);

// FFTW's planner is not thread-safe: every planner call and plan destruction in the
// process (descriptors, cosine transforms, benchmarks) runs under this lock.
std::mutex& FftPlannerLock();

}  // namespace kernels
