// The process-wide kernel controls: stored thread counts, processor facts and
// denormal handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "numeric/kernels/controls.h"
#include "numeric/kernels/status.h"

namespace {
namespace test_kernel_controls {

using namespace kernels;

TEST(KernelControls, ThreadCountsAreStored) {
    int count = 0;
    ASSERT_EQ(GetNumThreads(count), StsNoErr);
    EXPECT_GE(count, 1);
    // The count is shared by the whole process, so the value found is put back once the checks on
    // it are done.
    const int saved = count;
    EXPECT_EQ(SetNumThreads(3), StsNoErr);
    GetNumThreads(count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(SetNumThreads(0), StsBadArgErr);
    GetNumThreads(count);
    EXPECT_EQ(count, 3) << "a rejected value keeps the stored one";
    SetNumThreads(saved);

    // The order matters: All sets the general value first, then Fft overrides its own. Blas still
    // reads 2, and asking for All gives 5, the larger of the two.
    EXPECT_EQ(SetDomainThreads(ThreadDomain::All, 2), StsNoErr);
    EXPECT_EQ(SetDomainThreads(ThreadDomain::Fft, 5), StsNoErr);
    GetDomainMaxThreads(ThreadDomain::Fft, count);
    EXPECT_EQ(count, 5);
    GetDomainMaxThreads(ThreadDomain::Blas, count);
    EXPECT_EQ(count, 2);
    GetDomainMaxThreads(ThreadDomain::All, count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(SetDomainThreads(ThreadDomain::Vml, -1), StsBadArgErr);
    // Domain numbers outside the enumeration are rejected when setting and when reading.
    EXPECT_EQ(SetDomainThreads(static_cast<ThreadDomain>(9), 1), StsBadArgErr);
    EXPECT_EQ(GetDomainMaxThreads(static_cast<ThreadDomain>(-1), count), StsBadArgErr);
}

TEST(KernelControls, ProcessorFacts) {
    int cores = 0;
    EXPECT_EQ(GetNumCores(cores), StsNoErr);
    EXPECT_GE(cores, 1);
    // hardware_concurrency may return 0 when the count is unknown; max keeps the bound at 1 then.
    EXPECT_LE(cores, int(std::max(1u, std::thread::hardware_concurrency())));

    // Starts at -1 so that a failing call is seen to write 0 rather than leave the variable alone.
    int bytes = -1;
    const int cacheStatus = GetMaxCacheSizeBytes(bytes);
    if (cacheStatus == StsNoErr) {
        EXPECT_GE(bytes, 4096);
    } else {
        EXPECT_EQ(bytes, 0);
    }

    int mhz = -1;
    const int freqStatus = GetCpuFrequencyMhz(mhz);
    if (freqStatus == StsNoErr) {
        EXPECT_GT(mhz, 0);
    } else {
        EXPECT_EQ(mhz, 0);
    }

    std::string features;
    EXPECT_EQ(GetCpuFeatures(features), StsNoErr);
#if defined(__x86_64__)
    // The added spaces make this match a whole word. SSE2 is part of the x86-64 baseline.
    EXPECT_NE((" " + features + " ").find(" sse2 "), std::string::npos) << features;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// Runs on its own thread: the setting belongs to the calling thread only.
TEST(KernelControls, DenormalsAreZeroForTheCallingThread) {
    std::thread([] {
        // volatile forces the multiplications to happen at run time; a product folded by the
        // compiler would not depend on the processor setting.
        volatile float tiny = 1e-40f;  // a denormal
        volatile float one = 1.0f;
        ASSERT_EQ(SetDenormalsAreZero(true), StsNoErr);
        // 0x8000 is the flush-to-zero bit for results and 0x0040 the denormals-are-zero bit for
        // inputs; both must be set.
        EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
        EXPECT_EQ(tiny * one, 0.0f) << "denormal inputs read as zero";
        volatile float small = 1e-30f;
        // The product, about 1e-40, is below the smallest normal float, about 1.18e-38, although
        // both factors are normal.
        EXPECT_EQ(small * 1e-10f, 0.0f) << "denormal results are flushed";
        ASSERT_EQ(SetDenormalsAreZero(false), StsNoErr);
        EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u);
        EXPECT_NE(tiny * one, 0.0f);
    }).join();
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u) << "other threads are untouched";
}
#endif

}  // namespace test_kernel_controls
}  // namespace
