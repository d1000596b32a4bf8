// The one place where floating-point values become integers.
//
// Two behaviours exist and every conversion in the system picks one of them:
// - Indefinite: what the processor's own conversion gives. NaN, infinities and values
//   outside the integer type give the "integer indefinite", the lowest value of the type.
// - Saturate: what the sample-format kernels do. Values beyond the type clamp to its
//   bounds; NaN gives 0 unless the caller names another value.
// Rounding is toward zero (Trunc) or to nearest with halves to even (Round).
// Integer division helpers raise EDivByZero / EIntOverflow instead of trapping.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/exceptions.h"

enum class TIntRounding { Trunc, Round };

namespace float_int {

template <class F>
inline F RoundValue(F x, TIntRounding mode) {
    return mode == TIntRounding::Trunc ? std::trunc(x) : std::nearbyint(x);
}

// Whether the already rounded value r fits Int exactly.
template <class Int, class F>
inline bool Fits(F r) {
    // Bounds as long double are exact for every type up to 64 bits.
    const long double lo = static_cast<long double>(std::numeric_limits<Int>::lowest());
    const long double hi = static_cast<long double>(std::numeric_limits<Int>::max());
    const long double v = static_cast<long double>(r);
    return v >= lo && v <= hi;
}

}  // namespace float_int

// The processor's conversion: NaN, infinities and out-of-range give the lowest Int.
template <class Int, class F>
inline Int FloatToIntIndefinite(F x, TIntRounding mode = TIntRounding::Round) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<F>);
    if (!std::isfinite(x)) return std::numeric_limits<Int>::lowest();
    const F r = float_int::RoundValue(x, mode);
    if (!float_int::Fits<Int>(r)) return std::numeric_limits<Int>::lowest();
    return static_cast<Int>(r);
}

// Saturating conversion: clamps to the bounds of Int; NaN gives NanValue.
template <class Int, class F>
inline Int FloatToIntSaturate(F x, TIntRounding mode = TIntRounding::Round, Int NanValue = 0) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<F>);
    if (std::isnan(x)) return NanValue;
    const F r = float_int::RoundValue(x, mode);
    if (static_cast<long double>(r) <= static_cast<long double>(std::numeric_limits<Int>::lowest()))
        return std::numeric_limits<Int>::lowest();
    if (static_cast<long double>(r) >= static_cast<long double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

// Integer division and remainder that raise instead of trapping.
template <class Int>
inline Int IntDiv(Int a, Int b) {
    static_assert(std::is_integral_v<Int>);
    if (b == 0) throw EDivByZero(platform_messages::DivByZero);
    if constexpr (std::is_signed_v<Int>)
        if (a == std::numeric_limits<Int>::lowest() && b == -1) throw EIntOverflow(platform_messages::IntOverflow);
    return a / b;
}

template <class Int>
inline Int IntMod(Int a, Int b) {
    static_assert(std::is_integral_v<Int>);
    if (b == 0) throw EDivByZero(platform_messages::DivByZero);
    if constexpr (std::is_signed_v<Int>)
        if (a == std::numeric_limits<Int>::lowest() && b == -1) throw EIntOverflow(platform_messages::IntOverflow);
    return a % b;
}
