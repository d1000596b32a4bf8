/*
 * Keeps the process-wide thread counts and answers questions about the processor it runs on. The
 * counts live in atomics that start at the number of online processors; one stands alone and the
 * others are kept per domain. The processor queries keep no state: each call asks the system
 * again, trying sources in turn until one gives a usable value. The denormal switch acts on a
 * control register of the calling thread.
 */
#include "numeric/kernels/controls.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "numeric/kernels/status.h"

namespace kernels {

namespace {

int OnlineProcessors() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which becomes one processor; the cap applies while the value is
    // still a long, so the cast to int cannot overflow.
    return n > 0 ? static_cast<int>(std::min<long>(n, 1 << 20)) : 1;
}

// The static inside the function is initialised on first use, so a call from another file's static
// initialiser still finds a valid count. Relaxed order suffices because no other data is published
// through it.
std::atomic<int>& KernelThreads() {
    static std::atomic<int> count{OnlineProcessors()};
    return count;
}

constexpr int DomainCount = 4;  // all, BLAS, FFT, VML

std::atomic<int>* DomainThreads() {
    static std::atomic<int> counts[DomainCount] = {OnlineProcessors(), OnlineProcessors(), OnlineProcessors(),
                                                   OnlineProcessors()};
    return counts;
}

// The enum value serves directly as the array index, so a value cast from an arbitrary integer has
// to be rejected before DomainThreads is indexed.
bool ValidDomain(ThreadDomain Domain) {
    const int d = static_cast<int>(Domain);
    return d >= 0 && d < DomainCount;
}

// The first line of a small text file, or an empty string.
std::string ReadFirstLine(const char* Path) {
    std::ifstream f(Path);
    std::string line;
    if (f) std::getline(f, line);
    return line;
}

// Text after the number is accepted, so "32K" yields 32 and the caller handles the suffix; false
// means that no digits were found.
bool ParseLong(const std::string& Text, long long& Value) {
    if (Text.empty()) return false;
    char* end = nullptr;
    Value = std::strtoll(Text.c_str(), &end, 10);
    return end != Text.c_str();
}

// "32K", "8192K", "1M" or a plain byte count, as the kernel's cache files state sizes.
long long ParseCacheSize(const std::string& Text) {
    long long value = 0;
    if (!ParseLong(Text, value) || value <= 0) return 0;
    // "8192K" gives 8192 * 1024 = 8388608 bytes.
    if (Text.find('K') != std::string::npos) value *= 1024;
    else if (Text.find('M') != std::string::npos) value *= 1024 * 1024;
    return value;
}

}  // namespace

// Leaves the domain counts untouched; the two settings are independent.
int SetNumThreads(int Count) {
    if (Count < 1) return StsBadArgErr;
    KernelThreads().store(Count, std::memory_order_relaxed);
    return StsNoErr;
}

int GetNumThreads(int& Count) {
    Count = KernelThreads().load(std::memory_order_relaxed);
    return StsNoErr;
}

int SetDomainThreads(ThreadDomain Domain, int Count) {
    if (!ValidDomain(Domain) || Count < 1) return StsBadArgErr;
    std::atomic<int>* counts = DomainThreads();
    if (Domain == ThreadDomain::All) {
        // The stores are separate, so a concurrent reader may see some domains with the new count
        // and others with the old one.
        for (int d = 0; d < DomainCount; ++d) counts[d].store(Count, std::memory_order_relaxed);
    } else {
        counts[static_cast<int>(Domain)].store(Count, std::memory_order_relaxed);
    }
    return StsNoErr;
}

int GetDomainMaxThreads(ThreadDomain Domain, int& Count) {
    Count = 0;
    if (!ValidDomain(Domain)) return StsBadArgErr;
    std::atomic<int>* counts = DomainThreads();
    if (Domain == ThreadDomain::All) {
        // The maximum includes the slot of All itself: after All = 8 and then 2 for one domain,
        // this still answers 8.
        for (int d = 0; d < DomainCount; ++d) Count = std::max(Count, counts[d].load(std::memory_order_relaxed));
    } else {
        Count = counts[static_cast<int>(Domain)].load(std::memory_order_relaxed);
    }
    return StsNoErr;
}

int GetCpuFeatures(std::string& Features) {
    Features.clear();
#if defined(__x86_64__) || defined(__i386__)
    // Must precede the __builtin_cpu_supports calls when this runs before the program's
    // constructors have finished.
    __builtin_cpu_init();
    const std::pair<const char*, bool> known[] = {
        {"mmx", __builtin_cpu_supports("mmx") != 0},
        {"sse", __builtin_cpu_supports("sse") != 0},
        {"sse2", __builtin_cpu_supports("sse2") != 0},
        {"sse3", __builtin_cpu_supports("sse3") != 0},
        {"ssse3", __builtin_cpu_supports("ssse3") != 0},
        {"sse4.1", __builtin_cpu_supports("sse4.1") != 0},
        {"sse4.2", __builtin_cpu_supports("sse4.2") != 0},
        {"popcnt", __builtin_cpu_supports("popcnt") != 0},
        {"avx", __builtin_cpu_supports("avx") != 0},
        {"avx2", __builtin_cpu_supports("avx2") != 0},
        {"fma", __builtin_cpu_supports("fma") != 0},
        {"bmi", __builtin_cpu_supports("bmi") != 0},
        {"bmi2", __builtin_cpu_supports("bmi2") != 0},
        {"avx512f", __builtin_cpu_supports("avx512f") != 0},
        {"avx512dq", __builtin_cpu_supports("avx512dq") != 0},
        {"avx512bw", __builtin_cpu_supports("avx512bw") != 0},
        {"avx512vl", __builtin_cpu_supports("avx512vl") != 0},
    };
    for (const auto& [name, present] : known) {
        if (!present) continue;
        if (!Features.empty()) Features += ' ';
        Features += name;
    }
#endif
    return StsNoErr;
}

int GetCpuFrequencyMhz(int& Mhz) {
    Mhz = 0;
    long long khz = 0;
    for (const char* path : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                             "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
                             "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"}) {
        // The first path with a plausible value wins. The files state kHz, so 2400000 becomes
        // 2400, and the upper bound keeps the cast to int in range.
        if (ParseLong(ReadFirstLine(path), khz) && khz > 0 && khz / 1000 <= 1000000) {
            Mhz = static_cast<int>(khz / 1000);
            return StsNoErr;
        }
    }
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
        if (mhz > 0 && mhz <= 1000000) {
            // Rounds to the nearest integer: 2399.996 becomes 2400.
            Mhz = static_cast<int>(mhz + 0.5);
            return StsNoErr;
        }
    }
    return StsNotSupportedErr;
}

int GetNumCores(int& Cores) {
    // Distinct core ids of the package that processor 0 belongs to.
    const std::string package0 = ReadFirstLine("/sys/devices/system/cpu/cpu0/topology/physical_package_id");
    std::set<std::string> coreIds;
    const int processors = OnlineProcessors();
    for (int cpu = 0; cpu < processors; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        const std::string package = ReadFirstLine((base + "physical_package_id").c_str());
        const std::string core = ReadFirstLine((base + "core_id").c_str());
        // Hardware threads of one core report the same core id and merge in the set: eight
        // processors with ids 0 to 3, each twice, count as four cores.
        if (core.empty() || package != package0) continue;
        coreIds.insert(core);
    }
    // Without readable topology files the set stays empty and the count of logical processors is
    // the answer.
    Cores = coreIds.empty() ? processors : static_cast<int>(coreIds.size());
    return StsNoErr;
}

int GetMaxCacheSizeBytes(int& Bytes) {
    long long best = 0;
#ifdef _SC_LEVEL1_DCACHE_SIZE
    // sysconf answers 0 or -1 for a level it does not know; best then stays 0 and the cache files
    // are tried.
    for (int name : {_SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL4_CACHE_SIZE})
        best = std::max<long long>(best, sysconf(name));
#endif
    if (best <= 0) {
        for (int index = 0; index < 16; ++index) {
            const std::string path = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size";
            const std::string text = ReadFirstLine(path.c_str());
            // The index directories are numbered without gaps, so the first one that cannot be
            // read ends the search.
            if (text.empty()) break;
            best = std::max(best, ParseCacheSize(text));
        }
    }
    if (best <= 0) {
        Bytes = 0;
        return StsNotSupportedErr;
    }
    Bytes = static_cast<int>(std::min<long long>(best, 0x7FFFFFFF));
    return StsNoErr;
}

// The register belongs to the thread, so each thread that is to compute in this mode needs its own
// call.
int SetDenormalsAreZero(bool On) {
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned DenormalsAreZeroBit = 0x0040;  // DAZ
    constexpr unsigned FlushToZeroBit = 0x8000;       // FTZ
    // Reading the register first preserves its other fields, such as the rounding mode and
    // exception masks. DAZ treats denormal operands as zero, FTZ turns denormal results into zero.
    unsigned csr = _mm_getcsr();
    if (On) csr |= DenormalsAreZeroBit | FlushToZeroBit;
    else csr &= ~(DenormalsAreZeroBit | FlushToZeroBit);
    _mm_setcsr(csr);
    return StsNoErr;
#else
    (void)On;
    return StsNotSupportedErr;
#endif
}

}  // namespace kernels
