#include "numeric/kernels/vector_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kernels {
namespace {

template <bool Fused>
[[gnu::always_inline]] inline double MulAdd(double a, double b, double c) {
    if constexpr (Fused)
        return std::fma(a, b, c);
    else
        return a * b + c;
}

// e^x = 2^k·e^r with k = round(x/ln 2) and |r| ≤ ln 2/2; e^r by its Taylor polynomial
// to r^13 (the first term left out is below 2^−58 of the value). 2^k is built in the
// exponent bits as two factors 2^k1·2^k2, each a normal number, so that the results
// down to the subnormal range and up to the overflow need no branch. The arguments are
// held within [−745.5, 709.9] first: beyond them the result is 0 or +INF anyway.
template <bool Fused>
[[gnu::always_inline]] inline double ExpOf(double x) {
    constexpr double Log2E = 1.4426950408889634074;
    // ln 2 in two parts; the upper has 32 significant bits, so k·Ln2Hi is exact.
    constexpr double Ln2Hi = 6.93147180369123816490e-01, Ln2Lo = 1.90821492927058770002e-10;
    // Adding it rounds a value below 2^51 in magnitude to an integer.
    constexpr double Shifter = 0x1.8p52;
    const double low = x < -745.5 ? -745.5 : x;
    const double xc = low > 709.9 ? 709.9 : low;
    const double k = (xc * Log2E + Shifter) - Shifter;
    const double r = (xc - k * Ln2Hi) - k * Ln2Lo;
    double p = 1.0 / 6227020800.0;
    p = MulAdd<Fused>(p, r, 1.0 / 479001600.0);
    p = MulAdd<Fused>(p, r, 1.0 / 39916800.0);
    p = MulAdd<Fused>(p, r, 1.0 / 3628800.0);
    p = MulAdd<Fused>(p, r, 1.0 / 362880.0);
    p = MulAdd<Fused>(p, r, 1.0 / 40320.0);
    p = MulAdd<Fused>(p, r, 1.0 / 5040.0);
    p = MulAdd<Fused>(p, r, 1.0 / 720.0);
    p = MulAdd<Fused>(p, r, 1.0 / 120.0);
    p = MulAdd<Fused>(p, r, 1.0 / 24.0);
    p = MulAdd<Fused>(p, r, 1.0 / 6.0);
    p = MulAdd<Fused>(p, r, 0.5);
    p = MulAdd<Fused>(p, r, 1.0);
    p = MulAdd<Fused>(p, r, 1.0);
    // k1 ≈ k/2 and k2 = k − k1 lie in [−538, 512]; a whole v in [0, 2^52) added to 2^52
    // leaves v in the low bits, and the shift moves it into the exponent field.
    const double k1 = (k * 0.5 + Shifter) - Shifter, k2 = k - k1;
    const double s1 = std::bit_cast<double>(std::bit_cast<uint64_t>(k1 + (1023 + 0x1p52)) << 52);
    const double s2 = std::bit_cast<double>(std::bit_cast<uint64_t>(k2 + (1023 + 0x1p52)) << 52);
    return p * s1 * s2;
}

template <bool Fused>
[[gnu::always_inline]] inline void ExpLoop(const double* src, double* dst, int len) {
    for (int i = 0; i < len; ++i) dst[i] = ExpOf<Fused>(src[i]);
}

[[gnu::target("avx512f,avx512dq,avx512vl,fma")]] void ExpAvx512(const double* src, double* dst, int len) {
    ExpLoop<true>(src, dst, len);
}
[[gnu::target("avx2,fma")]] void ExpAvx2(const double* src, double* dst, int len) {
    ExpLoop<true>(src, dst, len);
}
void ExpPlain(const double* src, double* dst, int len) { ExpLoop<false>(src, dst, len); }

using ExpKernel = void (*)(const double*, double*, int);

ExpKernel ChooseExp() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
        return ExpAvx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return ExpAvx2;
    return ExpPlain;
}

}  // namespace

Status Exp(const double* src, double* dst, int len) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    static const ExpKernel kernel = ChooseExp();
    kernel(src, dst, len);
    return StsNoErr;
}

}  // namespace kernels
