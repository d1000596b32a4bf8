// TVecInt: construction, storage, sizing, Resize, Reset, element and bit access, and
// the argument checks that every integer-vector operation shares.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/intvec/vecint.h"

// ---------------------------------------------------------------------------------
// Widths

int IntPrecisionBits(TIntPrecision Precision) { return 8 * IntPrecisionBytes(Precision); }

int IntPrecisionBytes(TIntPrecision Precision) {
    switch (Precision) {
        case prInt32: return 4;
        case prInt16: return 2;
        case prInt8: return 1;
    }
    return 4;
}

const char* IntPrecisionLabel(TIntPrecision Precision) {
    switch (Precision) {
        case prInt32: return "(int32)";
        case prInt16: return "(int16)";
        case prInt8: return "(byte)";
    }
    return "";
}

namespace {

void CheckPrecision(TIntPrecision Precision) {
    if (Precision != prInt32 && Precision != prInt16 && Precision != prInt8)
        throw EKorvaneInvalidArgument("TVecInt: IntPrecision " + std::to_string(static_cast<int>(Precision)) +
                                      " is not a storage width");
}

// Bytes an own block adds to its elements: the alignment reserve and the header.
int OwnBlockReserve(TIntPrecision Precision) {
    switch (Precision) {
        case prInt32: return MemoryAlignment + 24;
        case prInt16: return MemoryAlignment + 20;
        case prInt8: return MemoryAlignment + 18;
    }
    return MemoryAlignment + 24;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction and pools

TVecInt::TVecInt() {
    FConditionCheck = true;
    FKorvaneType = mvTVecInt;
}

TVecInt::~TVecInt() {
    // A window returns to full range, which fires OnSetSize as every return does.
    try {
        TVecInt::SetFullRange();
        TVecInt::SetActualSize(0);
    } catch (...) {
        ReportReleaseError(std::current_exception());
    }
}

int TVecInt::PoolElementCount() const {
    return CacheIndex() >= 0 && PoolCache() ? PoolCache()->CacheElements() : 0;
}

void TVecInt::FreeToCache() { Controller().ReleaseItx(this); }

// The returns run the last of the list first: B is listed first, so A goes back first.
void FreeIt(TVecInt*& A, TVecInt*& B) {
    TKorvaneBase* const items[2] = {B, A};
    A = B = nullptr;
    korvane_detail::ReturnObjectsOrRaise(items, 2);
}

TFreeItGuard<TVecInt, TVecInt>::~TFreeItGuard() {
    TKorvaneBase* const items[2] = {FB, FA};
    FA = FB = nullptr;
    korvane_detail::ReleaseObjects(items, 2);
}

// ---------------------------------------------------------------------------------
// Storage protocol

void TVecInt::AllocateBlock() {
    const size_t bytes =
        static_cast<size_t>(FActualSize) * IntPrecisionBytes(FIntPrecision) + OwnBlockReserve(FIntPrecision);
    FAPoint = std::malloc(bytes);
    if (!FAPoint) {
        FAllocSize = 0;
        FActualSize = 0;
        // A length without storage would send the next access to a null block, and a Size
        // to that same length would find nothing to do.
        FLength = 0;
        throw EOutOfMemory("Korvane: Out of memory!");
    }
    FAllocSize = bytes;
    // The first multiple of 128 strictly above the block's start (at least 16 bytes
    // above it, so the header words lie inside the block).
    const uintptr_t start = reinterpret_cast<uintptr_t>(FAPoint);
    FValuesPointer = reinterpret_cast<void*>((start + MemoryAlignment) / MemoryAlignment * MemoryAlignment);
    SetDataViews(FValuesPointer);
    FIDataOffset = FSDataOffset = FBDataOffset = 0;
}

void TVecInt::AssignPoolBlock() {
    const auto* cache = static_cast<const TVecIntCache*>(PoolCache());
    SetDataViews(cache->Int32Block(FMemIndex));
    FValuesPointer = FData;
    FAllocSize = 0;
    FIDataOffset = FSDataOffset = FBDataOffset = 0;
    FActualSize = PoolElementCount();
}

void TVecInt::UpdateValuePointers() {
    FIPoint = FValuesPointer ? static_cast<int32_t*>(FValuesPointer) - 2 : nullptr;
}

void TVecInt::ReleaseBlock() {
    TKorvaneBase::ReleaseBlock();
    SetDataViews(FValuesPointer);
}

void TVecInt::WriteStorageHeader() {
    if (FActualSize > 0 && FIPoint && !FIsSubRange) {
        FIPoint[0] = 1;
        FIPoint[1] = FLength;
    }
}

// ---------------------------------------------------------------------------------
// Properties and sizing

void TVecInt::SetIntPrecision(TIntPrecision Value) {
    if (Value == FIntPrecision) return;
    const int64_t bits = FBitCount;
    Size(FLength, Value);
    FBitCount = bits;
}

TVecInt& TVecInt::Size(int ALength, TIntPrecision APrecision) {
    if (ALength < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    if (ALength == FLength && APrecision == FIntPrecision) return *this;
    if (FIsSubRange) RaiseKorvaneError("TVec.IsSubRange = True!");
    CheckPrecision(APrecision);
    if (APrecision != FIntPrecision) SetActualSize(0);
    FIntPrecision = APrecision;
    // A pooled vector keeps its pool block (and its values) while the length fits in it.
    const bool keep = CacheIndex() >= 0 && FActualSize == PoolElementCount() && ALength <= FActualSize;
    if (!keep) SetActualSize(ALength);
    FLength = ALength;
    FBitCount = int64_t(ALength) * BitsPerElement();
    WriteStorageHeader();
    DoSetSize();
    return *this;
}

TVecInt& TVecInt::Size(const TVecInt& Src) {
    const int64_t bits = Src.FBitCount;
    Size(Src.Length(), Src.IntPrecision());
    FBitCount = bits;
    return *this;
}

void TVecInt::SetLength(int Value) {
    if (Value != FLength) Size(Value, FIntPrecision);
}

void TVecInt::SetActualSize(int Value) {
    if (FIsSubRange) RaiseKorvaneError("IsSubRange = True!");
    TKorvaneBase::SetActualSize(Value);
    // Only Size writes the block header.
    if (FLength > FActualSize) FLength = FActualSize;
}

TVecInt& TVecInt::Resize(int Len, bool ZeroIt) {
    const int oldLength = FLength;
    if (Len != oldLength) {
        const int pool = PoolElementCount();
        const size_t es = static_cast<size_t>(ElementSize());
        if (pool >= Len && pool >= oldLength) {
            // The pool block holds both lengths: the values stay where they are.
            SetLength(Len);
        } else {
            const int kept = std::min(oldLength, Len);
            TVecInt* saved = nullptr;
            CreateIt(saved);
            TFreeItGuard guard(saved);
            saved->Size(kept, FIntPrecision);
            if (kept > 0) std::memcpy(saved->FValuesPointer, FValuesPointer, size_t(kept) * es);
            SetLength(Len);
            if (kept > 0) std::memcpy(FValuesPointer, saved->FValuesPointer, size_t(kept) * es);
        }
        if (ZeroIt && oldLength < Len)
            std::memset(static_cast<char*>(FValuesPointer) + size_t(oldLength) * es, 0,
                        size_t(Len - oldLength) * es);
    }
    DoSetSize();
    return *this;
}

TVecInt& TVecInt::Resize(const TVecInt& Src, int Len, bool ZeroIt) {
    Size(Len, Src.IntPrecision());
    const int kept = std::min(Len, Src.Length());
    Copy(Src, 0, 0, kept);
    if (ZeroIt && Src.Length() < Len) {
        const size_t es = static_cast<size_t>(ElementSize());
        std::memset(static_cast<char*>(FValuesPointer) + size_t(Src.Length()) * es, 0,
                    size_t(Len - Src.Length()) * es);
    }
    return *this;
}

void TVecInt::Clear() { Size(0, prInt32); }

void TVecInt::Reset() {
    SetFullRange();
    // An own block counted in 16- or 8-bit elements holds fewer 32-bit elements than its
    // capacity says: it is given up before the vector becomes prInt32 again (a pooled
    // vector maps its pool block again, which holds any width).
    if (FIntPrecision != prInt32 && FAllocSize != 0) {
        SetActualSize(0);
        if (PoolElementCount() > 0) SetActualSize(PoolElementCount());
    }
    // Stored directly, not through Size: the block's header keeps the count that the last
    // Size wrote there.
    FLength = 0;
    FIntPrecision = prInt32;
    TKorvaneBase::Reset();
    // All integer-vector caches hold blocks of one size; a pooled vector asks its own.
    const int poolElements = PoolCache() ? PoolCache()->CacheElements() : Controller().VecIntCacheElements();
    if (FActualSize > poolElements) SetActualSize(poolElements);
    DoSetSize();
    if (FBlockLevel > 0) RaiseKorvaneError("TVecInt.BlockLevel > 0");
    FConditionCheck = true;
}

// ---------------------------------------------------------------------------------
// Element access

int TVecInt::DataIndex(int Value) const {
    switch (FIntPrecision) {
        case prInt16: return Value + FSDataOffset;
        case prInt8: return Value + FBDataOffset;
        default: return Value + FIDataOffset;
    }
}

void* TVecInt::PValues(int Index) const {
    switch (FIntPrecision) {
        case prInt16: return PSValues(Index);
        case prInt8: return PBValues(Index);
        default: return PIValues(Index);
    }
}

int32_t TVecInt::DefaultArray(int Indx) const {
    switch (FIntPrecision) {
        case prInt16: return SValues()[Indx];
        case prInt8: return BValues()[Indx];
        default: return IValues()[Indx];
    }
}

void TVecInt::SetDefaultArray(int Indx, int32_t Value) {
    switch (FIntPrecision) {
        case prInt16: SValues()[Indx] = static_cast<int16_t>(Value); break;
        case prInt8: BValues()[Indx] = static_cast<uint8_t>(Value); break;
        default: IValues()[Indx] = Value; break;
    }
}

TVecIntElement::operator int32_t() const { return FVec.DefaultArray(FIndx); }

TVecIntElement& TVecIntElement::operator=(int32_t Value) {
    const_cast<TVecInt&>(FVec).SetDefaultArray(FIndx, Value);
    return *this;
}

int32_t TVecInt::First() const {
    if (FLength <= 0) RaiseSelfRangeError(0, 1, FLength);
    return DefaultArray(0);
}

int32_t TVecInt::Last() const {
    if (FLength <= 0) RaiseSelfRangeError(FLength - 1, 1, FLength);
    return DefaultArray(FLength - 1);
}

bool TVecInt::Bits(int64_t Indx) const {
    if (Indx < 0) RaiseKorvaneError("Bits[i]: i < 0");
    const int w = BitsPerElement();
    const int64_t element = Indx / w;
    if (element >= FLength) RaiseKorvaneError("Bits[i]: i >= Length");
    const uint32_t word = static_cast<uint32_t>(DefaultArray(static_cast<int>(element)));
    return (word >> (Indx % w)) & 1u;
}

void TVecInt::SetBits(int64_t Indx, bool Value) {
    if (Indx < 0) RaiseKorvaneError("Bits[i]: i < 0");
    const int w = BitsPerElement();
    const int64_t element = Indx / w;
    if (element >= FLength) RaiseKorvaneError("Bits[i]: i >= Length");
    const int i = static_cast<int>(element);
    const uint32_t mask = 1u << (Indx % w);
    uint32_t word = static_cast<uint32_t>(DefaultArray(i));
    word = Value ? (word | mask) : (word & ~mask);
    SetDefaultArray(i, static_cast<int32_t>(word));
}

void TVecInt::SetBitCount(int64_t Value) {
    // The element count is taken with the width the vector has before the call: the
    // quotient truncated toward zero, one more with a remainder (of either sign), so Size
    // refuses only where that count is negative.
    const int w = BitsPerElement();
    const int64_t n = Value / w + (Value % w != 0 ? 1 : 0);
    if (n > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    // A count below the 32-bit range is negative all the same: Size refuses it.
    Size(static_cast<int>(std::max<int64_t>(n, INT32_MIN)), prInt32);
    FBitCount = Value;
}

// ---------------------------------------------------------------------------------
// Argument checks

void TVecInt::ValidateParams2(const TKorvaneBase& X, int xIndex, int Index, int& Len) const {
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    if (!FConditionCheck) return;
    if (&X == this) RaiseInvalidX();
    if (xIndex < 0 || int64_t(xIndex) + Len > X.Length()) RaiseXRangeError2(xIndex, Len, X.Length());
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength) RaiseSelfRangeError(Index, Len, FLength);
}

void TVecInt::ValidateParams(const TKorvaneBase& X, int xIndex, int Index, int& Len) const {
    ValidateParams2(X, xIndex, Index, Len);
    if (!FConditionCheck) return;
    // An X that is no integer vector has no width to match.
    const auto* x = dynamic_cast<const TVecInt*>(&X);
    if (!x || x->IntPrecision() != FIntPrecision)
        throw EKorvaneInvalidArgument("Invalid params: X1.IntPrecision <> Self.IntPrecision");
}

void TVecInt::ValidateParams(const TKorvaneBase& X1, const TKorvaneBase& X2, int xIndex1, int xIndex2, int Index,
                             int& Len) const {
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    if (!FConditionCheck) return;
    if (&X1 == this || &X2 == this) RaiseInvalidX1X2();
    if (xIndex1 < 0 || int64_t(xIndex1) + Len > X1.Length()) RaiseX1RangeError(xIndex1, Len, X1.Length());
    if (xIndex2 < 0 || int64_t(xIndex2) + Len > X2.Length()) RaiseX2RangeError(xIndex2, Len, X2.Length());
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength) RaiseSelfRangeError(Index, Len, FLength);
    const auto* v1 = dynamic_cast<const TVecInt*>(&X1);
    const auto* v2 = dynamic_cast<const TVecInt*>(&X2);
    if (!v1 || !v2 || v1->IntPrecision() != FIntPrecision || v2->IntPrecision() != FIntPrecision)
        throw EKorvaneInvalidArgument("Invalid params: X1, X2 and Self do not have matching IntPrecision");
}
