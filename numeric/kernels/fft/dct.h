// Orthonormal discrete cosine transforms over FFTW's r2r kernels (REDFT10 and
// REDFT01), in double and single precision.
//
// Forward (DCT-II):  y[k] = c(k) * sum_n x[n] cos(pi (2n + 1) k / (2N)),
//                    c(0) = sqrt(1/N), c(k) = sqrt(2/N) for k > 0.
// Inverse (DCT-III): x[n] = sum_k c(k) y[k] cos(pi (2n + 1) k / (2N)).
// The inverse undoes the forward exactly (both are orthonormal).
//
// A spec is created for one length and one direction, used for any number of calls
// (on any thread, also at once) and freed. It makes its FFTW plan (FFTW_ESTIMATE) on
// the first call that needs it, so creating and freeing a spec around each call
// plans only once per call. Calls return kernel statuses
// (numeric/kernels/status.h): StsNoErr, StsSizeErr (length < 1), StsNullPtrErr,
// StsContextMatchErr (a forward spec passed to DctInverse or the reverse),
// StsMemAllocErr.
#pragma once

namespace kernels {

enum class DctDirection { Forward, Inverse };

template <typename T>
class DctSpec;  // opaque; T is double or float

int DctCreate(DctSpec<double>*& Spec, int Length, DctDirection Direction);
int DctCreate(DctSpec<float>*& Spec, int Length, DctDirection Direction);
// Frees the spec (a null one is fine) and sets Spec to null.
int DctFree(DctSpec<double>*& Spec);
int DctFree(DctSpec<float>*& Spec);

// Src and Dst hold the spec's length; they may be the same array.
int DctForward(const DctSpec<double>* Spec, const double* Src, double* Dst);
int DctForward(const DctSpec<float>* Spec, const float* Src, float* Dst);
int DctForward(const DctSpec<double>* Spec, double* SrcDst);
int DctForward(const DctSpec<float>* Spec, float* SrcDst);
int DctInverse(const DctSpec<double>* Spec, const double* Src, double* Dst);
int DctInverse(const DctSpec<float>* Spec, const float* Src, float* Dst);
int DctInverse(const DctSpec<double>* Spec, double* SrcDst);
int DctInverse(const DctSpec<float>* Spec, float* SrcDst);

}  // namespace kernels
