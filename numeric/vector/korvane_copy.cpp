// Copies, fills and the resampling copies of vectors and matrices.
#include <algorithm>
#include <cstdint>
#include <string>

#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/copy_fill.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane.h"
#include "numeric/intvec/vecint.h"

// ---------------------------------------------------------------------------------
// Copy
//
// Real copies go through the move kernel, which is safe when a window and its source
// share storage; complex copies too, for the same reason.

TKorvane& TKorvane::Copy(const TKorvane& Vec) {
    if (&Vec == this) {
        if (FConditionCheck) RaiseInvalidArgument("TKorvane.Copy: Vec = Self");
        return *this;  // a copy onto itself changes nothing
    }
    Size(Vec);
    if (FLength == 0) return *this;
    if (FComplex)
        kernels::Move(Vec.PCValues1D(0), PCValues1D(0), FLength);
    else
        kernels::Move(Vec.PValues1D(0), PValues1D(0), FLength);
    return *this;
}

TKorvane& TKorvane::Copy(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Len == 0) {
        if (Vec.Complex() && !FComplex) ExtendToComplex(true);
        return *this;
    }
    if (&Vec == this) return *this;
    if (Vec.Complex()) {
        if (!FComplex) ExtendToComplex(true);
        kernels::Move(Vec.PCValues1D(VecIndex), PCValues1D(Index), Len);
    } else if (FComplex) {
        kernels::RealToComplex(Vec.PValues1D(VecIndex), PCValues1D(Index), Len);
    } else {
        kernels::Move(Vec.PValues1D(VecIndex), PValues1D(Index), Len);
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// Copies from and to integer vectors

TKorvane& TKorvane::Copy(const TVecInt& Src) {
    Size(Src, false);
    if (FLength > 0) Src.CopyToMemory(PValues1D(0), 0, FLength);
    return *this;
}

TKorvane& TKorvane::Copy(const TVecInt& Src, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Len <= 0) return *this;
    if (FComplex) {
        // Two integers per element, read as Src reads its own range into complex values:
        // Src tests the 2·Len integers from SrcIndex when its own checks are on; with them
        // off the caller answers for them, as for any range.
        if (Src.ConditionCheck() && (SrcIndex < 0 || int64_t(SrcIndex) + 2 * int64_t(Len) > Src.Length()))
            RaiseSelfRangeError(SrcIndex, static_cast<int>(2 * int64_t(Len)), Src.Length());
        Src.CopyToMemory(reinterpret_cast<TSample*>(PCValues1D(Index)), SrcIndex, 2 * Len);
    } else {
        Src.CopyToMemory(PValues1D(Index), SrcIndex, Len);
    }
    return *this;
}

void TKorvane::CopyTo(TVecInt& Dst, TRounding Rounding) const {
    Dst.Size(FComplex ? 2 * FLength : FLength, prInt32);
    CopyTo(Dst, Rounding, 0, 0, FLength);
}

void TKorvane::CopyTo(TVecInt& Dst, TRounding Rounding, int DstIndex, int Index, int Len) const {
    ValidateParams(Index, Len);
    // Complex data go out as 2·Len values (re, im in turn) from value 2·Index.
    const TSample* src = FComplex ? reinterpret_cast<const TSample*>(PCValues1D(Index)) : PValues1D(Index);
    const int count = FComplex ? 2 * Len : Len;
    if (Dst.ConditionCheck() && (DstIndex < 0 || count < 0 || int64_t(DstIndex) + count > Dst.Length()))
        RaiseSelfRangeError(DstIndex, count, Dst.Length());
    if (count <= 0) return;
    Dst.CopyFromMemory(src, Rounding, DstIndex, count);
}

// ---------------------------------------------------------------------------------
// Fills

TKorvane& TKorvane::SetVal(TSample Value) { return SetVal(Value, 0, FLength); }

TKorvane& TKorvane::SetVal(TSample Value, int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::Set(TCplx(Value, 0), PCValues1D(Index), Len);
    else
        kernels::Set(Value, PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::SetVal(const TCplx& Value) {
    Size(*this, true);
    if (FLength > 0) kernels::Set(Value, PCValues1D(0), FLength);
    return *this;
}

TKorvane& TKorvane::SetVal(const TCplx& Value, int Index, int Len) {
    ValidateParams(Index, Len);
    if (!FComplex) ExtendToComplex(true);
    if (Len > 0) kernels::Set(Value, PCValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::SetZero() { return SetZero(0, FLength); }

TKorvane& TKorvane::SetZero(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::Zero(PCValues1D(Index), Len);
    else
        kernels::Zero(PValues1D(Index), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Resampling copies

TDenseKorvane& TDenseKorvane::DownSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len,
                                         int Phase) {
    // 64-bit arithmetic: a negative Factor must not overflow Len div Factor.
    const int64_t count = Factor != 0 ? int64_t(Len) / Factor : 0;
    if (FConditionCheck) {
        if (Factor == 0) RaiseInvalidArgument("Factor < 1");
        if (int64_t(Len) % Factor != 0) RaiseInvalidArgument("(Len mod Factor) <> 0");
        if (SrcIndex < 0) RaiseXRangeError(SrcIndex, Len, Src.Length());
        if (int64_t(SrcIndex) + Len > Src.Length()) RaiseInvalidArgument("(SrcIndex + Len) > Src.Length");
        if (Index < 0) RaiseSelfRangeError(Index, static_cast<int>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)),
                                           FLength);
        if (int64_t(Index) + count > FLength) RaiseInvalidArgument("(Index + ALength) > Length");
        if (FComplex != Src.Complex()) RaiseInvalidArgument("Complex <> Src.Complex");
        if (Phase >= Factor) RaiseInvalidArgument("Phase >= Factor");
        if (Factor < 1) RaiseInvalidArgument("Factor < 1");
        if (Phase < 0) RaiseInvalidArgument("Phase < 0");
    }
    if (Len == 0 || count <= 0) return *this;
    const int n = static_cast<int>(count);
    if (FComplex) {
        // The complex kernel refuses a Factor or Phase out of range (possible with the checks off).
        kernels::SampleDown(Src.PCValues1D(SrcIndex), PCValues1D(Index), n, Factor, Phase);
    } else if (Factor >= 1) {
        // Real data by the plain loop, whatever the Phase: with the checks off the caller answers
        // for the positions it reads.
        const TSample* src = Src.PValues1D(0) + SrcIndex + int64_t(Phase);
        TSample* dst = PValues1D(Index);
        for (int i = 0; i < n; ++i) dst[i] = src[int64_t(i) * Factor];
    }
    return *this;
}

namespace {

// Spreads src over dst as the up-sampling copy does, writing at most room elements: the
// blocks that fit whole, then the start of the next one.
template <class T>
void SpreadInto(const T* src, int srcLen, T* dst, int64_t room, int factor, int phase) {
    if (factor < 1 || phase < 0 || phase >= factor || room <= 0) return;
    const int whole = static_cast<int>(std::min<int64_t>(srcLen, room / factor));
    if (whole > 0) {
        int written = 0;
        int p = phase;
        kernels::SampleUp(src, whole, dst, &written, factor, &p);
    }
    if (whole < srcLen) {
        const int rest = static_cast<int>(room - int64_t(whole) * factor);
        T* block = dst + int64_t(whole) * factor;
        for (int j = 0; j < rest; ++j) block[j] = kernels::detail::ZeroOf<T>();
        if (phase < rest) block[phase] = src[whole];
    }
}

}  // namespace

TDenseKorvane& TDenseKorvane::UpSample(const TKorvane& Src, int Factor, int SrcIndex, int Index, int Len,
                                       int Phase) {
    const int64_t room = int64_t(FLength) - Index;
    if (Len == -1)
        Len = static_cast<int>(Factor > 0 ? (room + Factor - 1) / Factor
                                          : std::clamp<int64_t>(room, INT32_MIN, INT32_MAX));
    const int64_t spread = int64_t(Factor) * Len;
    if (FConditionCheck) {
        if (&Src == this) RaiseInvalidArgument("Invalid params: Src is equal to Self");
        if (SrcIndex < 0 || int64_t(SrcIndex) + Len > Src.Length())
            throw EKorvaneRangeError("Self params out of range: SrcIndex: " + std::to_string(SrcIndex) +
                                     ", Len: " + std::to_string(Len) + ",Src.Length: " + std::to_string(Src.Length()));
        if (Index < 0 || Len < 0 || int64_t(Index) + spread > FLength)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", Len*Factor: " + std::to_string(spread) + ",Length: " + std::to_string(FLength));
        if (FComplex != Src.Complex()) RaiseInvalidArgument("Complex <> Src.Complex");
        if (Phase >= Factor) RaiseInvalidArgument("Phase >= Factor");
        if (Factor < 1) RaiseInvalidArgument("Factor < 1");
        if (Phase < 0) RaiseInvalidArgument("Phase < 0");
    }
    if (Len <= 0) return *this;
    // The destination never reaches past Length, also with the checks off.
    if (FComplex)
        SpreadInto(Src.PCValues1D(SrcIndex), Len, PCValues1D(Index), room, Factor, Phase);
    else
        SpreadInto(Src.PValues1D(SrcIndex), Len, PValues1D(Index), room, Factor, Phase);
    return *this;
}
