// The controller's settings that the kernel layer and the FFT descriptor cache keep.
#include "numeric/core/controller.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/controls.h"
#include "numeric/kernels/status.h"

void TKorvaneController::SetDenormalsAreZero(bool Value) {
    if (Value == FDenormalsAreZero) return;
    FDenormalsAreZero = Value;
    const int status = kernels::SetDenormalsAreZero(Value);
    // Only a negative status counts as a refusal; zero and positive ones pass as accepted. The
    // kernels' own text for the status goes into the message.
    if (status < 0)
        throw EKorvaneInvalidArgument("TKorvaneController.SetDenormalsAreZero: " + kernels::StatusString(status));
}

// Sets two separate things: the count that IppThreadCount queries and the count of every domain,
// the FFT's included. To give FFT a different count, call SetFftThreadCount afterwards, as this
// call overwrites it.
void TKorvaneController::SetThreadCount(int Value) {
    kernels::SetNumThreads(Value);
    kernels::SetDomainThreads(kernels::ThreadDomain::All, Value);
}

int TKorvaneController::IppThreadCount() const {
    int count = 0;
    kernels::GetNumThreads(count);
    return count;
}

void TKorvaneController::SetIppThreadCount(int Value) { kernels::SetNumThreads(Value); }

int TKorvaneController::FftThreadCount() const {
    int count = 0;
    kernels::GetDomainMaxThreads(kernels::ThreadDomain::Fft, count);
    return count;
}

void TKorvaneController::SetFftThreadCount(int Value) {
    kernels::SetDomainThreads(kernels::ThreadDomain::Fft, Value);
}

int TKorvaneController::CpuCores() const {
    // The status is ignored, so this start value is the answer if the query writes nothing. One
    // core still gives the constructor 1 + 2 = 3 pool groups.
    int cores = 1;
    kernels::GetNumCores(cores);
    return cores;
}

int TKorvaneController::CpuFrequencyInMhz() const {
    // Reads 0 when the query leaves the variable untouched.
    int mhz = 0;
    kernels::GetCpuFrequencyMhz(mhz);
    return mhz;
}

int TKorvaneController::CpuCacheSizeInBytes() const {
    int bytes = 0;
    kernels::GetMaxCacheSizeBytes(bytes);
    return bytes;
}

int TKorvaneController::CpuType() const {
    std::string features;
    kernels::GetCpuFeatures(features);
    return 0;
}

// The controller keeps no copy of this; both descriptor-cache settings are read from and written
// to the shared cache object.
int TKorvaneController::FFTDescriptorCacheSize() const { return FFTDescriptorCache().MaxCacheSize(); }

void TKorvaneController::SetFFTDescriptorCacheSize(int Value) { FFTDescriptorCache().SetMaxCacheSize(Value); }

bool TKorvaneController::FastFFTCache() const { return FFTDescriptorCache().FastCache(); }

void TKorvaneController::SetFastFFTCache(bool Value) { FFTDescriptorCache().SetFastCache(Value); }
