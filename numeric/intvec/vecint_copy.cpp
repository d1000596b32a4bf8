// TVecInt copies between integer vectors and conversions between storage widths.
#include <cstring>

#include "numeric/kernels/convert.h"
#include "numeric/intvec/vecint.h"

namespace {

// n elements of width From at Src into width To at Dst: sign extension from 16 bits,
// zero extension from 8 bits, saturation when narrowing; the same width is a byte copy
// (the ranges may overlap then).
void ConvertElements(const void* Src, TIntPrecision From, void* Dst, TIntPrecision To, int n) {
    if (n <= 0) return;
    if (From == To) {
        std::memmove(Dst, Src, size_t(n) * IntPrecisionBytes(From));
        return;
    }
    switch (From) {
        case prInt32:
            if (To == prInt16)
                kernels::Convert(static_cast<const int32_t*>(Src), static_cast<int16_t*>(Dst), n);
            else
                kernels::Convert(static_cast<const int32_t*>(Src), static_cast<uint8_t*>(Dst), n);
            break;
        case prInt16:
            if (To == prInt32)
                kernels::Convert(static_cast<const int16_t*>(Src), static_cast<int32_t*>(Dst), n);
            else
                kernels::Convert(static_cast<const int16_t*>(Src), static_cast<uint8_t*>(Dst), n);
            break;
        case prInt8:
            if (To == prInt32)
                kernels::Convert(static_cast<const uint8_t*>(Src), static_cast<int32_t*>(Dst), n);
            else
                kernels::Convert(static_cast<const uint8_t*>(Src), static_cast<int16_t*>(Dst), n);
            break;
    }
}

}  // namespace

TVecInt& TVecInt::Copy(const TVecInt& Src) {
    if (&Src == this) {
        if (FConditionCheck) throw EKorvaneInvalidArgument("TKorvane.Copy: Vec = Self");
        return *this;
    }
    Size(Src);
    if (FLength > 0) std::memmove(FValuesPointer, Src.FValuesPointer, size_t(FLength) * ElementSize());
    return *this;
}

TVecInt& TVecInt::Copy(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Len > 0) std::memmove(PValues(Index), Src.PValues(SrcIndex), size_t(Len) * ElementSize());
    return *this;
}

TVecInt& TVecInt::Convert(const TVecInt& Src, TIntPrecision DstIntPrecision) {
    if (&Src == this) {
        if (FConditionCheck) throw EKorvaneInvalidArgument("TKorvane.Copy: Vec = Self");
        // Sizing would discard the source: convert from a copy.
        if (DstIntPrecision == FIntPrecision) return *this;
        TVecInt copy;
        copy.Copy(Src);
        return Convert(copy, DstIntPrecision);
    }
    Size(Src.Length(), DstIntPrecision);
    ConvertElements(Src.FValuesPointer, Src.IntPrecision(), FValuesPointer, FIntPrecision, FLength);
    return *this;
}

TVecInt& TVecInt::Convert(const TVecInt& Src, TIntPrecision DstIntPrecision, int SrcIndex, int Index, int Len) {
    ValidateParams2(Src, SrcIndex, Index, Len);
    if (DstIntPrecision != FIntPrecision)
        throw EKorvaneInvalidArgument("TKorvane.Convert: DstIntPrecision <> IntPrecision");
    ConvertElements(Src.PValues(SrcIndex), Src.IntPrecision(), PValues(Index), FIntPrecision, Len);
    return *this;
}
