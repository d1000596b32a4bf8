// TVecInt exchange with typed arrays and raw memory: the conversion rule of every pair
// of element type and storage width lives here, in the CopyToMemory / CopyFromMemory
// forms; the array forms add sizing and range checks.
#include <cstring>
#include <string>
#include <type_traits>

#include "numeric/kernels/convert.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/intvec/vecint.h"

namespace {

// Only rnTrunc selects truncation; any other TRounding value means rounding.
TIntRounding ModeOf(TRounding Rounding) { return Rounding == rnTrunc ? TIntRounding::Trunc : TIntRounding::Round; }

// Factor is the number of stored integers per array element: 1 for plain arrays, 2 for complex
// ones. The callers that resize Self call this first, so an array that is too long raises before
// Self changes.
template <class T>
int CheckedLength(const std::vector<T>& A, int Factor = 1) {
    // The product is formed in size_t and compared before the narrowing to int. With Factor 2, an
    // array of 1073741824 complex elements needs 2147483648 integers, one more than INT32_MAX, and
    // raises.
    const size_t n = A.size() * Factor;
    if (n > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(n);
}

// The complex array forms exchange 2 x Len integers with Len complex elements, seen as
// 2 x Len samples.
TSample* SamplesOf(TCplxArray& A, int Index) { return reinterpret_cast<TSample*>(A.data() + Index); }
// Index counts complex elements and is added before the cast, so Index 3 points at sample 6.
const TSample* SamplesOf(const TCplxArray& A, int Index) { return reinterpret_cast<const TSample*>(A.data() + Index); }

// Len values from Src to Dst: a plain copy where the types agree, else the kernels'
// conversion.
template <class S, class D>
void CopyValues(const S* Src, D* Dst, int Len) {
    // The branch is chosen at compile time, so Convert needs no overload for equal types. memmove
    // also allows Src and Dst to overlap, which raw memory passed in by a caller may do.
    if constexpr (std::is_same_v<S, D>)
        std::memmove(Dst, Src, size_t(Len) * sizeof(D));
    else
        kernels::Convert(Src, Dst, Len);
}

// The stored values Index .. Index + Len - 1 of V, whatever its storage width, into Dst.
template <class D>
void CopyStorageTo(const TVecInt& V, D* Dst, int Index, int Len) {
    // Must come before the copy: a negative Len turned into size_t would become a huge byte count.
    // It also means that Index is not used when nothing is to be moved.
    if (Len <= 0) return;
    // The width of V fixes the source type and D the destination type, so this one switch serves
    // all the CopyToMemory overloads.
    switch (V.IntPrecision()) {
        case prInt32: CopyValues(V.PIValues(Index), Dst, Len); break;
        case prInt16: CopyValues(V.PSValues(Index), Dst, Len); break;
        case prInt8: CopyValues(V.PBValues(Index), Dst, Len); break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Raw memory: the conversion rules

void TVecInt::CopyToMemory(uint8_t* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }
void TVecInt::CopyToMemory(int16_t* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }
void TVecInt::CopyToMemory(uint16_t* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }
void TVecInt::CopyToMemory(int32_t* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }
// Unlike CopyFromMemory for floating-point sources, no scale factor is passed here: the
// floating-point forms receive the stored integers as they are.
void TVecInt::CopyToMemory(float* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }
void TVecInt::CopyToMemory(double* Dst, int Index, int Len) const { CopyStorageTo(*this, Dst, Index, Len); }

// Each byte value fits both wider types, so only the 8-bit case can be a plain copy and the other
// two merely widen.
void TVecInt::CopyFromMemory(const uint8_t* Src, int Index, int Len) {
    if (Len <= 0) return;
    switch (FIntPrecision) {
        case prInt32: kernels::Convert(Src, PIValues(Index), Len); break;
        case prInt16: kernels::Convert(Src, PSValues(Index), Len); break;
        case prInt8: std::memmove(PBValues(Index), Src, size_t(Len)); break;
    }
}

// The 16-bit case is a plain copy of 2 x Len bytes; the 32-bit case widens and the 8-bit case
// narrows through Convert.
void TVecInt::CopyFromMemory(const int16_t* Src, int Index, int Len) {
    if (Len <= 0) return;
    switch (FIntPrecision) {
        case prInt32: kernels::Convert(Src, PIValues(Index), Len); break;
        case prInt16: std::memmove(PSValues(Index), Src, size_t(Len) * 2); break;
        case prInt8: kernels::Convert(Src, PBValues(Index), Len); break;
    }
}

// No storage width holds unsigned 16-bit values, so even the 16-bit case has to convert: 40000
// fits uint16_t but not int16_t, whose maximum is 32767.
void TVecInt::CopyFromMemory(const uint16_t* Src, int Index, int Len) {
    if (Len <= 0) return;
    switch (FIntPrecision) {
        case prInt32: kernels::Convert(Src, PIValues(Index), Len); break;
        case prInt16: kernels::Convert(Src, PSValues(Index), Len); break;
        case prInt8: kernels::Convert(Src, PBValues(Index), Len); break;
    }
}

void TVecInt::CopyFromMemory(const int32_t* Src, int Index, int Len) {
    if (Len <= 0) return;
    switch (FIntPrecision) {
        case prInt32: std::memmove(PIValues(Index), Src, size_t(Len) * 4); break;
        case prInt16: kernels::Convert(Src, PSValues(Index), Len); break;
        // Narrowing to 8 bits keeps the low bits here: 300 is stored as 300 - 256 = 44. SetValues
        // follows another rule for the same pair of types.
        case prInt8: kernels::ConvertLowBits(Src, PBValues(Index), Len); break;
    }
}

void TVecInt::CopyFromMemory(const float* Src, TRounding Rounding, int Index, int Len) {
    if (Len <= 0) return;
    // The rounding mode is worked out once for all widths, and each case passes it on together
    // with FScaleFactor, so the scaling is part of the conversion.
    const TIntRounding mode = ModeOf(Rounding);
    switch (FIntPrecision) {
        case prInt32: kernels::Convert(Src, PIValues(Index), Len, mode, FScaleFactor); break;
        case prInt16: kernels::Convert(Src, PSValues(Index), Len, mode, FScaleFactor); break;
        case prInt8: kernels::Convert(Src, PBValues(Index), Len, mode, FScaleFactor); break;
    }
}

void TVecInt::CopyFromMemory(const double* Src, TRounding Rounding, int Index, int Len) {
    if (Len <= 0) return;
    const TIntRounding mode = ModeOf(Rounding);
    switch (FIntPrecision) {
        case prInt32: kernels::Convert(Src, PIValues(Index), Len, mode, FScaleFactor); break;
        // The narrower widths go through single precision, whose 24 significant bits cover any
        // 16-bit integer; 32-bit storage takes the double directly because a single cannot hold,
        // for example, 16777217. The detour can affect rounding: 2.4999999999 becomes 2.5 as a
        // single before it is rounded.
        case prInt16: kernels::ConvertViaSingle(Src, PSValues(Index), Len, mode, FScaleFactor); break;
        case prInt8: kernels::ConvertViaSingle(Src, PBValues(Index), Len, mode, FScaleFactor); break;
    }
}

// ---------------------------------------------------------------------------------
// The hooks of the container base

void TVecInt::CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) {
    // The hook takes Count before the two indexes, while CopyFromMemory wants Index and then the
    // length. Nothing is range-checked here, so the caller must pass a range that fits both sides.
    CopyFromMemory(Src.data() + SrcIndex, Index, Count);
}

void TVecInt::CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) {
    CopyFromMemory(Src.data() + SrcIndex, Index, Count);
}

void TVecInt::CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) {
    CopyFromMemory(Src.data() + SrcIndex, Index, Count);
}

// Index is the position in Self and DstIndex the one in Dst. Dst is not resized, so it must
// already hold DstIndex + Count elements.
void TVecInt::CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const {
    CopyToMemory(Dst.data() + DstIndex, Index, Count);
}

void TVecInt::CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const {
    CopyToMemory(Dst.data() + DstIndex, Index, Count);
}

// ---------------------------------------------------------------------------------
// Checks

void TVecInt::CheckArrayRange(int SrcIndex, int SrcLen, int Index, int& Len) const {
    // Len counts complex elements; Self receives 2 x Len integers. With the checks off
    // nothing is tested and Len is taken as given (a negative Len moves nothing).
    if (!FConditionCheck) return;
    // -1 stands for as many whole pairs as fit: with FLength 11 and Index 2, 9 integers remain and
    // Len becomes 4. Len is a reference, so the caller goes on with the resolved count.
    if (Len == -1) Len = static_cast<int>((int64_t(FLength) - Index) / 2);
    // The sum is formed in 64 bits because 2 x Len may exceed an int. This test also catches an
    // Index past the end after -1 was resolved: Index = FLength + 1 gives Len 0, yet Index is
    // still greater than FLength.
    if (Index < 0 || Len < 0 || int64_t(Index) + 2 * int64_t(Len) > FLength)
        RaiseSelfRangeError(Index, static_cast<int>(2 * int64_t(Len)), FLength);
    if (int64_t(SrcIndex) + Len > SrcLen)
        throw EKorvaneRangeError("ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (" + std::to_string(SrcIndex) +
                                 " + " + std::to_string(Len) + " > " + std::to_string(SrcLen) + ")");
    // The sum test above does not cover this case: SrcIndex -2 with Len 3 ends at 1, which is
    // within any array of one or more elements.
    if (SrcIndex < 0)
        throw EKorvaneRangeError("ValidateRealArrayIndexes: SrcIndex < 0 (" + std::to_string(SrcIndex) + ")");
}

void TVecInt::CheckDstRange(size_t DstLength, int DstIndex, int Index, int& Len, const char* Message) const {
    // The range in Self is validated first, and the Len it leaves is the one measured against Dst.
    // The two tests on Dst below run whether or not FConditionCheck is set.
    ValidateParams(Index, Len);
    if (DstIndex < 0) throw EKorvaneRangeError("DstIdx < 0");
    if (int64_t(DstIndex) + Len > static_cast<int64_t>(DstLength)) throw EKorvaneRangeError(Message);
}

namespace {

constexpr const char* DstBeyondMessage = "DstIdx+Len > Length(Dst)";
// The byte form words this error differently, which is why RANGE_TO_ARRAY takes the message as an
// argument.
constexpr const char* DstBeyondByteMessage = "DstIndex+Len > Length(Dst)";

}  // namespace

// ---------------------------------------------------------------------------------
// Into Self from arrays

#define WHOLE_FROM_ARRAY(ArrayType)                         \
    TVecInt& TVecInt::CopyFromArray(const ArrayType& Src) { \
        const int n = CheckedLength(Src);                   \
        SetLength(n);                                       \
        CopyFromMemory(Src.data(), 0, n);                   \
        return *this;                                       \
    }

// With the checks off the indexes are used as given and a Len of 0 or less moves nothing. The Len
// > 0 test also keeps the pointer from being advanced by SrcIndex when there is nothing to copy.
#define RANGE_FROM_ARRAY(ArrayType)                                                                   \
    TVecInt& TVecInt::CopyFromArray(const ArrayType& Src, int SrcIndex, int Index, int Len) {         \
        if (FConditionCheck) ValidateRealArrayIndexes(SrcIndex, CheckedLength(Src), Index, Len);     \
        if (Len > 0) CopyFromMemory(Src.data() + SrcIndex, Index, Len);                               \
        return *this;                                                                                 \
    }

// Only integer arrays use these macros for input; the floating-point and complex forms are written
// out because they take a rounding mode as well.
WHOLE_FROM_ARRAY(TByteArray)
WHOLE_FROM_ARRAY(TSmallintArray)
WHOLE_FROM_ARRAY(TWordArray)
WHOLE_FROM_ARRAY(TIntegerArray)
RANGE_FROM_ARRAY(TByteArray)
RANGE_FROM_ARRAY(TSmallintArray)
RANGE_FROM_ARRAY(TWordArray)
RANGE_FROM_ARRAY(TIntegerArray)

TVecInt& TVecInt::CopyFromArray(const TSingleArray& Src, TRounding Rounding) {
    // The length is checked before SetLength, so an oversized array raises with Self untouched. An
    // empty array sets the length to 0 and copies nothing.
    const int n = CheckedLength(Src);
    SetLength(n);
    CopyFromMemory(Src.data(), Rounding, 0, n);
    return *this;
}

TVecInt& TVecInt::CopyFromArray(const TDoubleArray& Src, TRounding Rounding) {
    const int n = CheckedLength(Src);
    SetLength(n);
    CopyFromMemory(Src.data(), Rounding, 0, n);
    return *this;
}

TVecInt& TVecInt::CopyFromArray(const TCplxArray& Src, TRounding Rounding) {
    // Each complex element fills two neighbouring integers, so 3 elements give a length of 6.
    const int n = CheckedLength(Src, 2);
    SetLength(n);
    CopyFromMemory(SamplesOf(Src, 0), Rounding, 0, n);
    return *this;
}

TVecInt& TVecInt::CopyFromArray(const TSingleArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len) {
    // CheckedLength is needed only for the range test, so it is skipped along with it when the
    // checks are off.
    if (FConditionCheck) ValidateRealArrayIndexes(SrcIndex, CheckedLength(Src), Index, Len);
    if (Len > 0) CopyFromMemory(Src.data() + SrcIndex, Rounding, Index, Len);
    return *this;
}

TVecInt& TVecInt::CopyFromArray(const TDoubleArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len) {
    if (FConditionCheck) ValidateRealArrayIndexes(SrcIndex, CheckedLength(Src), Index, Len);
    if (Len > 0) CopyFromMemory(Src.data() + SrcIndex, Rounding, Index, Len);
    return *this;
}

TVecInt& TVecInt::CopyFromArray(const TCplxArray& Src, TRounding Rounding, int SrcIndex, int Index, int Len) {
    // The plain length of Src is passed, not the doubled one, because SrcIndex and Len count
    // complex elements. Only the copy doubles Len: SrcIndex 1 with Len 3 reads samples 2 to 7 into
    // six integers from Index on.
    CheckArrayRange(SrcIndex, CheckedLength(Src), Index, Len);
    if (Len > 0) CopyFromMemory(SamplesOf(Src, SrcIndex), Rounding, Index, 2 * Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Out of Self into arrays

#define WHOLE_TO_ARRAY(ArrayType)                                 \
    TVecInt& TVecInt::CopyToArray(ArrayType& Dst) {               \
        SizeToArray(Dst);                                         \
        CopyToMemory(Dst.data(), 0, static_cast<int>(Dst.size())); \
        return *this;                                             \
    }

// CheckDstRange takes Len by reference, so the copy uses the value it leaves. Dst keeps its size;
// only the given range is overwritten.
#define RANGE_TO_ARRAY(ArrayType, Message)                                                  \
    TVecInt& TVecInt::CopyToArray(ArrayType& Dst, int DstIndex, int Index, int Len) {       \
        CheckDstRange(Dst.size(), DstIndex, Index, Len, Message);                           \
        CopyToMemory(Dst.data() + DstIndex, Index, Len);                                    \
        return *this;                                                                       \
    }

// The count comes from Dst after SizeToArray, so that call must come first and must not make Dst
// longer than Self. The returned reference is to Self, not to Dst.
WHOLE_TO_ARRAY(TByteArray)
WHOLE_TO_ARRAY(TSmallintArray)
WHOLE_TO_ARRAY(TWordArray)
WHOLE_TO_ARRAY(TIntegerArray)
WHOLE_TO_ARRAY(TSingleArray)
WHOLE_TO_ARRAY(TDoubleArray)
RANGE_TO_ARRAY(TByteArray, DstBeyondByteMessage)
RANGE_TO_ARRAY(TSmallintArray, DstBeyondMessage)
RANGE_TO_ARRAY(TWordArray, DstBeyondMessage)
RANGE_TO_ARRAY(TIntegerArray, DstBeyondMessage)
RANGE_TO_ARRAY(TSingleArray, DstBeyondMessage)
RANGE_TO_ARRAY(TDoubleArray, DstBeyondMessage)

TVecInt& TVecInt::CopyToArray(TCplxArray& Dst) {
    // Dst gets FLength / 2 elements, so with an odd length the last integer is left out: a length
    // of 7 fills 3 elements from 6 integers.
    SizeToArray(Dst);
    CopyToMemory(SamplesOf(Dst, 0), 0, 2 * static_cast<int>(Dst.size()));
    return *this;
}

TVecInt& TVecInt::CopyToArray(TCplxArray& Dst, int DstIndex, int Index, int Len) {
    // DstIndex and Len count complex elements; 2 x Len integers are read from Index.
    if (Len == -1) Len = static_cast<int>((int64_t(FLength) - Index) / 2);
    // In contrast to CheckArrayRange, a Len of -1 has already been resolved at this point even
    // with the checks off; only the test of the range in Self depends on FConditionCheck.
    if (FConditionCheck && (Index < 0 || Len < 0 || int64_t(Index) + 2 * int64_t(Len) > FLength))
        RaiseSelfRangeError(Index, static_cast<int>(2 * int64_t(Len)), FLength);
    // The bounds of Dst are tested in any case, before a pointer into it is formed.
    if (DstIndex < 0) throw EKorvaneRangeError("DstIdx < 0");
    if (int64_t(DstIndex) + Len > static_cast<int64_t>(Dst.size())) throw EKorvaneRangeError(DstBeyondMessage);
    if (Len > 0) CopyToMemory(SamplesOf(Dst, DstIndex), Index, 2 * Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Sizing from and to arrays

void TVecInt::SizeFromArray(const TByteArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
// These overloads only set the length and keep the current storage width; no values are copied.
void TVecInt::SizeFromArray(const TSmallintArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
void TVecInt::SizeFromArray(const TWordArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
void TVecInt::SizeFromArray(const TIntegerArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
void TVecInt::SizeFromArray(const TSingleArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
void TVecInt::SizeFromArray(const TDoubleArray& Src) { Size(CheckedLength(Src), FIntPrecision); }
// Two integers per complex element, matching the length that CopyFromArray sets.
void TVecInt::SizeFromArray(const TCplxArray& Src) { Size(CheckedLength(Src, 2), FIntPrecision); }

// The division drops an odd last integer, which keeps 2 x Dst.size() within FLength for
// CopyToArray.
void TVecInt::SizeToArray(TCplxArray& Dst) const { SizeArray(Dst, FLength / 2); }

// ---------------------------------------------------------------------------------
// Values given in the call

namespace {

// Integer values into the width: copied, or saturated (also into 8 bits).
void SetValues(TVecInt& V, const int32_t* Src, int Index, int n) {
    switch (V.IntPrecision()) {
        case prInt32: std::memmove(V.PIValues(Index), Src, size_t(n) * 4); break;
        case prInt16: kernels::Convert(Src, V.PSValues(Index), n); break;
        // Convert saturates, whereas CopyFromMemory from int32_t keeps the low bits, so the two
        // switches are not interchangeable: 300 stops at the upper limit of the width here.
        case prInt8: kernels::Convert(Src, V.PBValues(Index), n); break;
    }
}

}  // namespace

// The size is tested before SetLength, so a span that is too long leaves Self as it was. An empty
// span empties Self.
TVecInt& TVecInt::SetIt(std::span<const int32_t> A) {
    if (A.size() > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    const int n = static_cast<int>(A.size());
    SetLength(n);
    if (n > 0) SetValues(*this, A.data(), 0, n);
    return *this;
}

TVecInt& TVecInt::SetIt(int Index, std::span<const int32_t> A) {
    // An empty span returns before Index is looked at, so any Index is accepted with it.
    if (A.empty()) return *this;
    if (A.size() > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    const int n = static_cast<int>(A.size());
    // This form never changes the length: the values must fit into the existing elements. The end
    // is computed in 64 bits so that a large Index cannot wrap around and pass the test.
    if (FConditionCheck && (Index < 0 || int64_t(Index) + n > FLength)) RaiseSelfRangeError(Index, n, FLength);
    SetValues(*this, A.data(), Index, n);
    return *this;
}
