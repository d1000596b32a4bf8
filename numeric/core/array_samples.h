// Values of a plain array stored as samples: a copy when the array already holds
// TSample values, otherwise the kernel conversion (double to single: nearest value;
// integers and singles to double: exact).
#pragma once

#include <cstdint>
#include <type_traits>

#include "numeric/kernels/convert.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/types.h"

template <class S>
inline void StoreAsSamples(const S* Src, TSample* Dst, int n) {
    if (n <= 0) return;
    if constexpr (std::is_same_v<S, TSample>)
        kernels::Copy(Src, Dst, n);
    else
        kernels::Convert(Src, Dst, n);
}
