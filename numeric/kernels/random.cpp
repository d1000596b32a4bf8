/*
 * Fills vectors with uniform or Gaussian values drawn from a 32-bit state word that the caller
 * owns. Both fills copy *seed, draw words through NextWord in element order and store the advanced
 * state after the loop, so an error return leaves the seed as it was.
 */
#include "numeric/kernels/random.h"

#include <cmath>

namespace kernels {

namespace {

constexpr double UnitScale = 1.0 / 4294967296.0;  // 2^-32
constexpr double TwoPi = 6.283185307179586476925286766559;

// One step of the generator: the permuted word of the current state, then the state
// advances.
inline uint32_t NextWord(uint32_t& s) {
    const uint32_t old = s;
    s = s * 747796405u + 2891336453u;
    // The top four bits pick the shift, 0 to 15 plus 4, so it stays between 4 and 19. State 0
    // yields word 0 and steps to 2891336453.
    const uint32_t w = ((old >> ((old >> 28u) + 4u)) ^ old) * 277803737u;
    return (w >> 22u) ^ w;
}

}  // namespace

template <RealElement T>
Status RandUniform(T* dst, int len, double low, double high, uint32_t* seed) {
    if (len < 0) return StsSizeErr;
    if (seed == nullptr || (len > 0 && dst == nullptr)) return StsNullPtrErr;
    uint32_t s = *seed;
    const double width = high - low;
    // A non-finite bound stays in this branch; the other is for finite bounds such as -1e308 and
    // 1e308, whose width overflows.
    if (std::isfinite(width) || !std::isfinite(low) || !std::isfinite(high)) {
        for (int i = 0; i < len; ++i) dst[i] = static_cast<T>(low + width * (NextWord(s) * UnitScale));
    } else {
        // Bounds of opposite signs whose distance overflows: weigh the bounds instead, so
        // the values stay finite and between them.
        for (int i = 0; i < len; ++i) {
            const double u = NextWord(s) * UnitScale;
            dst[i] = static_cast<T>(low * (1 - u) + high * u);
        }
    }
    *seed = s;
    return StsNoErr;
}

template <RealElement T>
Status RandGauss(T* dst, int len, double mean, double stdDev, uint32_t* seed) {
    if (len < 0) return StsSizeErr;
    if (seed == nullptr || (len > 0 && dst == nullptr)) return StsNullPtrErr;
    uint32_t s = *seed;
    for (int i = 0; i < len; ++i) {
        // The half keeps u1 above 0, where the logarithm would be infinite: word 0 gives 2^-33,
        // which limits |z| to about 6.76.
        const double u1 = (NextWord(s) + 0.5) * UnitScale;
        const double u2 = NextWord(s) * UnitScale;
        const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(TwoPi * u2);
        dst[i] = static_cast<T>(mean + stdDev * z);
    }
    *seed = s;
    return StsNoErr;
}

template Status RandUniform<double>(double*, int, double, double, uint32_t*);
template Status RandUniform<float>(float*, int, double, double, uint32_t*);
template Status RandGauss<double>(double*, int, double, double, uint32_t*);
template Status RandGauss<float>(float*, int, double, double, uint32_t*);

}  // namespace kernels
