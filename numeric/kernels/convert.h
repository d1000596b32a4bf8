// Element kernels that move numbers between storage types: floating point to integer
// with a rounding mode and saturation, widening to floating point, byte-order swaps,
// G.711 companding and a byte copy.
//
// Conventions of every kernel here: n counts elements; n <= 0 does nothing; source and
// destination do not overlap unless a kernel says so.
#pragma once

#include <cstdint>

#include "platform/float_int.h"

namespace kernels {

// A signed 24-bit integer stored in three bytes, least significant first.
struct Int24 {
    uint8_t Bytes[3];
};
static_assert(sizeof(Int24) == 3 && alignof(Int24) == 1, "Int24 must be three packed bytes");

inline constexpr int32_t Int24Min = -8388608;
inline constexpr int32_t Int24Max = 8388607;

// ---- Floating point to integer --------------------------------------------------------
// Rounds by Mode (toward zero, or to nearest with halves to even) and saturates at the
// bounds of the destination type. NaN gives 0, except for the unsigned 32-bit
// destination where NaN gives 4294967295 (the unsigned sample conversion's rule).
// Results are those of FloatToIntSaturate element by element.
void Convert(const double* Src, int32_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, uint32_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, int16_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, uint16_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, int8_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, uint8_t* Dst, int n, TIntRounding Mode);
void Convert(const double* Src, Int24* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, int32_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, uint32_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, int16_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, uint16_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, int8_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, uint8_t* Dst, int n, TIntRounding Mode);
void Convert(const float* Src, Int24* Dst, int n, TIntRounding Mode);

// Double precision first narrowed to single precision (nearest), then converted as above:
// the same results as the two conversions in turn, in one pass.
void ConvertViaSingle(const double* Src, int16_t* Dst, int n, TIntRounding Mode);
void ConvertViaSingle(const double* Src, uint16_t* Dst, int n, TIntRounding Mode);
void ConvertViaSingle(const double* Src, int8_t* Dst, int n, TIntRounding Mode);
void ConvertViaSingle(const double* Src, uint8_t* Dst, int n, TIntRounding Mode);

// 32-bit to 24-bit integer, saturating.
void Convert(const int32_t* Src, Int24* Dst, int n);

// ---- Between floating-point widths ----------------------------------------------------
// Double to single precision: nearest value; beyond the single range gives infinity.
void Convert(const double* Src, float* Dst, int n);
void Convert(const float* Src, double* Dst, int n);

// ---- Widening integers --------------------------------------------------------------
// Exact, except 32-bit integers to float, which round to the nearest float.
void Convert(const int32_t* Src, double* Dst, int n);
void Convert(const uint32_t* Src, double* Dst, int n);
void Convert(const int16_t* Src, double* Dst, int n);
void Convert(const uint16_t* Src, double* Dst, int n);
void Convert(const int8_t* Src, double* Dst, int n);
void Convert(const uint8_t* Src, double* Dst, int n);
void Convert(const Int24* Src, double* Dst, int n);
void Convert(const int32_t* Src, float* Dst, int n);
void Convert(const uint32_t* Src, float* Dst, int n);
void Convert(const int16_t* Src, float* Dst, int n);
void Convert(const uint16_t* Src, float* Dst, int n);
void Convert(const int8_t* Src, float* Dst, int n);
void Convert(const uint8_t* Src, float* Dst, int n);
void Convert(const Int24* Src, float* Dst, int n);
void Convert(const int8_t* Src, int16_t* Dst, int n);
void Convert(const int16_t* Src, int32_t* Dst, int n);
void Convert(const Int24* Src, int32_t* Dst, int n);

// ---- Byte order -----------------------------------------------------------------------
// Reverses the bytes of every element, in place or from Src into Dst.
void SwapBytes(int16_t* Data, int n);
void SwapBytes(uint16_t* Data, int n);
void SwapBytes(Int24* Data, int n);
void SwapBytes(int32_t* Data, int n);
void SwapBytes(uint32_t* Data, int n);
void SwapBytes(float* Data, int n);
void SwapBytes(double* Data, int n);
void SwapBytes(const float* Src, float* Dst, int n);
void SwapBytes(const double* Src, double* Dst, int n);

// ---- G.711 companding -----------------------------------------------------------------
// Linear values are on the 16-bit scale (-32768..32767), unscaled. Floating-point input
// is first rounded to nearest (halves to even) and saturated to that range, NaN to 0.
void LinToMuLaw(const int16_t* Src, uint8_t* Dst, int n);
void LinToMuLaw(const float* Src, uint8_t* Dst, int n);
void MuLawToLin(const uint8_t* Src, int16_t* Dst, int n);
void MuLawToLin(const uint8_t* Src, float* Dst, int n);
void LinToALaw(const int16_t* Src, uint8_t* Dst, int n);
void LinToALaw(const float* Src, uint8_t* Dst, int n);
void ALawToLin(const uint8_t* Src, int16_t* Dst, int n);
void ALawToLin(const uint8_t* Src, float* Dst, int n);

// ---- Bytes ----------------------------------------------------------------------------
// Copies n bytes; the two ranges may overlap.
void Copy(const uint8_t* Src, uint8_t* Dst, int n);

// ---- Between integer widths (convert_integer.cpp) -------------------------------------
// Widening: exact; unsigned sources are zero-extended.
void Convert(const uint8_t* Src, int16_t* Dst, int n);
void Convert(const uint8_t* Src, uint16_t* Dst, int n);
void Convert(const uint8_t* Src, int32_t* Dst, int n);
void Convert(const uint16_t* Src, int32_t* Dst, int n);
// Narrowing with saturation: values beyond the destination clamp to its bounds, so
// negative values into an unsigned destination give 0.
void Convert(const int32_t* Src, int16_t* Dst, int n);
void Convert(const int32_t* Src, uint16_t* Dst, int n);
void Convert(const int32_t* Src, uint8_t* Dst, int n);
void Convert(const int16_t* Src, uint16_t* Dst, int n);
void Convert(const int16_t* Src, uint8_t* Dst, int n);
void Convert(const uint16_t* Src, int16_t* Dst, int n);
void Convert(const uint16_t* Src, uint8_t* Dst, int n);
// Narrowing to the low 8 bits (the value modulo 256), with no saturation.
void ConvertLowBits(const int32_t* Src, uint8_t* Dst, int n);

// ---- Floating point to integer with a scale factor (convert_integer.cpp) --------------
// Each value is multiplied by 2^-ScaleFactor (exactly, as a power of two), then rounded
// by Mode and saturated as the plain conversions above do (NaN gives 0). ScaleFactor 0
// gives the plain conversion. The ViaSingle forms narrow to single precision first.
void Convert(const double* Src, int32_t* Dst, int n, TIntRounding Mode, int ScaleFactor);
void Convert(const float* Src, int32_t* Dst, int n, TIntRounding Mode, int ScaleFactor);
void Convert(const float* Src, int16_t* Dst, int n, TIntRounding Mode, int ScaleFactor);
void Convert(const float* Src, uint8_t* Dst, int n, TIntRounding Mode, int ScaleFactor);
void ConvertViaSingle(const double* Src, int16_t* Dst, int n, TIntRounding Mode, int ScaleFactor);
void ConvertViaSingle(const double* Src, uint8_t* Dst, int n, TIntRounding Mode, int ScaleFactor);

}  // namespace kernels
