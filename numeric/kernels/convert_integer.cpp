// Conversions between integer widths, and floating point to integer with a scale factor.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/kernels/convert.h"

#include "numeric/kernels/detail/target_clones.h"

namespace kernels {

namespace {

template <class S, class D>
inline void WidenLoop(const S* src, D* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = static_cast<D>(src[i]);
}

// Clamps in the wider of the two types (both fit in 32-bit signed arithmetic), then
// narrows; the loops vectorise to compare-and-pack.
template <class S, class D>
inline void SaturateLoop(const S* src, D* dst, int n) {
    constexpr int32_t lo = std::numeric_limits<D>::lowest();
    constexpr int32_t hi = std::numeric_limits<D>::max();
    for (int i = 0; i < n; ++i) {
        int32_t v = static_cast<int32_t>(src[i]);
        v = v < lo ? lo : v;
        v = v > hi ? hi : v;
        dst[i] = static_cast<D>(v);
    }
}

// 2^-ScaleFactor as two factors, each a normal double, so that the product of a value
// with both is the exactly scaled value wherever that value can still round to a
// nonzero integer below the saturation bounds. Beyond +-2000 the scaled values are 0 or
// saturated whatever the exact factor is.
struct TScale {
    double First, Second;
    explicit TScale(int ScaleFactor) {
        const int s = std::clamp(ScaleFactor, -2000, 2000);
        First = std::ldexp(1.0, -(s / 2));
        Second = std::ldexp(1.0, -(s - s / 2));
    }
};

constexpr int ScaleBlock = 256;

// Src values (narrowed to single precision first when ViaSingle) scaled into a block of
// doubles, then converted with the plain kernel.
template <bool ViaSingle, class F, class Int>
void ScaledConvert(const F* src, Int* dst, int n, TIntRounding mode, int scaleFactor) {
    const TScale scale(scaleFactor);
    double block[ScaleBlock];
    for (int done = 0; done < n; done += ScaleBlock) {
        const int m = std::min(ScaleBlock, n - done);
        for (int i = 0; i < m; ++i) {
            const double x = ViaSingle ? static_cast<double>(static_cast<float>(src[done + i]))
                                       : static_cast<double>(src[done + i]);
            block[i] = x * scale.First * scale.Second;
        }
        Convert(block, dst + done, m, mode);
    }
}

}  // namespace

// ---- Widening -------------------------------------------------------------------------

WIDE_VECTOR_CLONES
void Convert(const uint8_t* Src, int16_t* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const uint8_t* Src, uint16_t* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const uint8_t* Src, int32_t* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const uint16_t* Src, int32_t* Dst, int n) { WidenLoop(Src, Dst, n); }

// ---- Narrowing ------------------------------------------------------------------------

WIDE_VECTOR_CLONES
void Convert(const int32_t* Src, int16_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const int32_t* Src, uint16_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const int32_t* Src, uint8_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const int16_t* Src, uint16_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const int16_t* Src, uint8_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const uint16_t* Src, int16_t* Dst, int n) { SaturateLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES
void Convert(const uint16_t* Src, uint8_t* Dst, int n) { SaturateLoop(Src, Dst, n); }

WIDE_VECTOR_CLONES
void ConvertLowBits(const int32_t* Src, uint8_t* Dst, int n) {
    for (int i = 0; i < n; ++i) Dst[i] = static_cast<uint8_t>(static_cast<uint32_t>(Src[i]) & 0xFFu);
}

// ---- Scaled floating point to integer -------------------------------------------------

void Convert(const double* Src, int32_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        Convert(Src, Dst, n, Mode);
    else
        ScaledConvert<false>(Src, Dst, n, Mode, ScaleFactor);
}

void Convert(const float* Src, int32_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        Convert(Src, Dst, n, Mode);
    else
        ScaledConvert<false>(Src, Dst, n, Mode, ScaleFactor);
}

void Convert(const float* Src, int16_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        Convert(Src, Dst, n, Mode);
    else
        ScaledConvert<false>(Src, Dst, n, Mode, ScaleFactor);
}

void Convert(const float* Src, uint8_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        Convert(Src, Dst, n, Mode);
    else
        ScaledConvert<false>(Src, Dst, n, Mode, ScaleFactor);
}

void ConvertViaSingle(const double* Src, int16_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        ConvertViaSingle(Src, Dst, n, Mode);
    else
        ScaledConvert<true>(Src, Dst, n, Mode, ScaleFactor);
}

void ConvertViaSingle(const double* Src, uint8_t* Dst, int n, TIntRounding Mode, int ScaleFactor) {
    if (ScaleFactor == 0)
        ConvertViaSingle(Src, Dst, n, Mode);
    else
        ScaledConvert<true>(Src, Dst, n, Mode, ScaleFactor);
}

}  // namespace kernels
