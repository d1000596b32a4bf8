// Distances in units in the last place between two values of one floating-point type:
// where a function's written form and a guarded form of it are both at hand, the written
// form stands wherever it lies within four units of the guarded one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kernels {

// Units in the last place between the finite values a and b (0 for +0 and -0).
template <class T>
std::uint64_t UlpsApart(T a, T b) {
    static_assert(std::is_floating_point_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));
    using I = std::conditional_t<sizeof(T) == sizeof(std::int64_t), std::int64_t, std::int32_t>;
    const auto key = [](T v) {
        I i;
        std::memcpy(&i, &v, sizeof v);
        return i < 0 ? static_cast<std::int64_t>(std::numeric_limits<I>::min()) - i : static_cast<std::int64_t>(i);
    };
    const std::int64_t d = key(a) - key(b);
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// Whether a and b are both finite and within four units in the last place of each other.
template <class T>
bool WithinFourUlps(T a, T b) {
    return std::isfinite(a) && std::isfinite(b) && UlpsApart(a, b) <= 4;
}

// Whether v lies within four units in the last place of r's magnitude from r, both finite.
inline bool WithinFourUnitsOf(double v, double r) {
    const double m = std::fabs(r);
    return std::isfinite(v) && std::isfinite(m) && std::fabs(v - r) <= 4 * (std::nextafter(m, INFINITY) - m);
}

// A written form's value where it lies within four units in the last place of the kept
// (guarded) form's value, the kept value elsewhere.
inline double WrittenOrKept(double written, double kept) { return WithinFourUnitsOf(written, kept) ? written : kept; }

}  // namespace kernels
