// Exchange between the floating containers and integer vectors. The conversion rules
// are those of the integer vector's raw-memory forms (numeric/vecint.h).
#include "numeric/korvane.h"
#include "numeric/vecint.h"

TKorvane& TKorvane::Copy(const TVecInt& Src) {
    Size(Src, false);
    if (fLength > 0) Src.CopyToMemory(Values(), 0, fLength);
    return *this;
}

TKorvane& TKorvane::Copy(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    if (Len == -1) Len = static_cast<int>(int64_t(fLength) - Index);
    // A complex Self reads two integers per element.
    const int64_t read = FComplex ? 2 * int64_t(Len) : int64_t(Len);
    if (fConditionCheck) {
        if (SrcIndex < 0 || int64_t(SrcIndex) + read > Src.Length())
            RaiseXRangeError(SrcIndex, static_cast<int>(read), Src.Length());
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > fLength) RaiseSelfRangeError(Index, Len, fLength);
    }
    if (Len <= 0) return *this;
    if (FComplex)
        Src.CopyToMemory(reinterpret_cast<TSample*>(PCValues1D(Index)), SrcIndex, static_cast<int>(read));
    else
        Src.CopyToMemory(PValues1D(Index), SrcIndex, Len);
    return *this;
}

void TKorvane::CopyTo(TVecInt& Dst, TRounding Rounding) {
    const int64_t n = FComplex ? 2 * int64_t(fLength) : int64_t(fLength);
    if (n > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    Dst.Size(static_cast<int>(n), prInt32);
    CopyTo(Dst, Rounding, 0, 0, fLength);
}

void TKorvane::CopyTo(TVecInt& Dst, TRounding Rounding, int DstIndex, int Index, int Len) {
    if (Len == -1) Len = static_cast<int>(int64_t(fLength) - Index);
    if (fConditionCheck && (Index < 0 || Len < 0 || int64_t(Index) + Len > fLength))
        RaiseSelfRangeError(Index, Len, fLength);
    // Complex data is read as 2 x Len real values, real and imaginary parts in turn.
    const int64_t count = FComplex ? 2 * int64_t(Len) : int64_t(Len);
    const int n = static_cast<int>(count);
    if (Dst.ConditionCheck() && (DstIndex < 0 || n < 0 || int64_t(DstIndex) + n > Dst.Length()))
        RaiseSelfRangeError(DstIndex, n, Dst.Length());
    if (n <= 0) return;
    const TSample* src = FComplex ? reinterpret_cast<const TSample*>(PCValues1D(Index)) : PValues1D(Index);
    Dst.CopyFromMemory(src, Rounding, DstIndex, n);
}
