// Process-wide controls of the kernel layer: thread counts, processor facts and
// denormal handling. Every call returns a kernel status (numeric/kernels/status.h).
//
// The thread counts are stored settings: the element kernels and the FFT
// descriptors run on the calling thread, and the values are kept so that the
// controller reads back what it set.
#pragma once

#include <string>

namespace kernels {

// Thread count of the element kernels. Count < 1 gives StsBadArgErr and keeps the
// stored value. Starts at the number of online processors.
int SetNumThreads(int Count);
int GetNumThreads(int& Count);

// Thread counts by library domain.
enum class ThreadDomain : int { All = 0, Blas = 1, Fft = 2, Vml = 3 };
// Sets one domain, or every domain with ThreadDomain::All. Count < 1 gives StsBadArgErr.
int SetDomainThreads(ThreadDomain Domain, int Count);
// The count of one domain (ThreadDomain::All gives the largest of them).
int GetDomainMaxThreads(ThreadDomain Domain, int& Count);

// Processor facts.
// The instruction-set features of the processor, lower case and space separated
// ("sse2 sse3 ssse3 sse4.1 sse4.2 avx avx2 fma ..."), as far as they are known here.
int GetCpuFeatures(std::string& Features);
// Nominal frequency in MHz, from the kernel's cpufreq files or /proc/cpuinfo.
// StsNotSupportedErr and 0 when neither is readable.
int GetCpuFrequencyMhz(int& Mhz);
// Physical cores of the first processor package (at least 1).
int GetNumCores(int& Cores);
// Size in bytes of the largest processor cache (sysconf, else /sys); 0 with
// StsNotSupportedErr when unknown.
int GetMaxCacheSizeBytes(int& Bytes);

// Denormals are zero for the calling thread: sets or clears the DAZ and FTZ bits of
// its MXCSR (denormal inputs read as zero, denormal results flushed to zero).
int SetDenormalsAreZero(bool On);

}  // namespace kernels
