// Copies between a floating container and plain arrays. In the per-type operations
// Count counts stored values; for complex data the element position Index addresses
// value 2 * Index, and the values go to or come from interleaved (Re, Im) pairs.
#include <string>
#include <type_traits>

#include "numeric/core/korvane.h"
#include "numeric/kernels/convert.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/precision_traits.h"

namespace {

// Src converted into samples: a plain move when the types agree.
template <class Src>
void ConvertInto(const Src* src, TSample* dst, int count) {
    // A count of zero or less ends here, so callers can pass the data() of an empty vector without
    // the kernels ever seeing it.
    if (count <= 0) return;
    // The test is made at compile time and the branch not taken is never instantiated, so Move
    // need not accept mixed types.
    if constexpr (std::is_same_v<Src, TSample>)
        kernels::Move(src, dst, count);
    else
        kernels::Convert(src, dst, count);
}

// Samples converted to a floating type: a plain move when the types agree.
template <class Dst>
void ConvertFrom(const TSample* src, Dst* dst, int count) {
    if (count <= 0) return;
    if constexpr (std::is_same_v<Dst, TSample>)
        kernels::Move(src, dst, count);
    else
        kernels::Convert(src, dst, count);
}

// Samples converted to integers by Rounding, saturating. 16- and 8-bit destinations go
// through single precision, as the sample conversions of the streams do.
template <class Int>
void ConvertOut(const TSample* src, Int* dst, int count, TRounding Rounding) {
    if (count <= 0) return;
    // Only rnTrunc truncates; every other TRounding value rounds.
    const TIntRounding mode = Rounding == rnTrunc ? TIntRounding::Trunc : TIntRounding::Round;
    // Applies to double samples only. Int32 is converted directly because single precision holds
    // integers exactly only up to 2^24: 16777217 would come out as 16777216. The narrower types
    // fit, but the step through single rounds first, so 2.9999999999 becomes 3 before truncation.
    if constexpr (!TPrecisionTraits::Single && !std::is_same_v<Int, int32_t>)
        kernels::ConvertViaSingle(src, dst, count, mode);
    else
        kernels::Convert(src, dst, count, mode);
}

// Size as an int, the type of the counts and indexes here. A longer vector throws, since narrowing
// its size could give a negative or wrong count.
template <class T>
int ArrayCount(const std::vector<T>& A) {
    if (A.size() > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(A.size());
}

}  // namespace

// ---------------------------------------------------------------------------------
// The per-type operations of the container base

void TKorvane::CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) {
    // Nothing is range-checked here, so the caller must have validated both sides. Only Index is
    // scaled for complex data; SrcIndex and Count already count single values. Filling 2 complex
    // elements from Index 3 takes Count = 4 and writes values 6 to 9.
    ConvertInto(Src.data() + SrcIndex, FSData + FDataOffset + (FComplex ? 2 * Index : Index), Count);
}

// Each 16-bit integer is exact in single precision as well as in double, so this conversion loses
// nothing.
void TKorvane::CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) {
    ConvertInto(Src.data() + SrcIndex, FSData + FDataOffset + (FComplex ? 2 * Index : Index), Count);
}

void TKorvane::CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) {
    ConvertInto(Src.data() + SrcIndex, FSData + FDataOffset + (FComplex ? 2 * Index : Index), Count);
}

// Dst is not resized: it must already hold DstIndex + Count values.
void TKorvane::CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const {
    ConvertFrom(FSData + FDataOffset + (FComplex ? 2 * Index : Index), Dst.data() + DstIndex, Count);
}

// With double samples this narrows to single precision; with single samples it is a plain move.
void TKorvane::CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const {
    ConvertFrom(FSData + FDataOffset + (FComplex ? 2 * Index : Index), Dst.data() + DstIndex, Count);
}

// ---------------------------------------------------------------------------------
// Copy in

namespace {

// Self real (or complex) with n elements; a matrix keeps its shape and refuses another
// length.
void SizeForArray(TKorvane& Self, int n, bool Complex) {
    // The type is set before the length, so n counts elements of the new type: 4 complex elements
    // hold 8 samples.
    Self.SetComplex(Complex);
    Self.SetLength(n);
}

template <class T>
void WholeFromRealArray(TKorvane& Self, const std::vector<T>& Src) {
    // Counted before Self is touched, so an array that is too long throws and leaves Self as it
    // was.
    const int n = ArrayCount(Src);
    SizeForArray(Self, n, false);
    // Self is real by now, so n elements are n samples. The pointer is taken after sizing because
    // a new length can move the storage.
    ConvertInto(Src.data(), Self.Values1D(), n);
}

// Len = -1 resolved and doubled for complex data in every case; the ranges are tested
// only with ConditionCheck on.
template <class T>
void RangeFromRealArray(TKorvane& Self, const std::vector<T>& Src, int SrcIndex, int Index, int Len) {
    if (Self.ConditionCheck()) {
        // Len comes back from this call ready for use: -1 replaced and the complex doubling done,
        // which is why only the other branch does both by hand.
        Self.ValidateRealArrayIndexes(SrcIndex, ArrayCount(Src), Index, Len);
    } else {
        // With Length 10 and Index 4, -1 becomes 6 elements, then 12 samples if Self is complex.
        // The 64-bit subtraction keeps an extreme Index from overflowing int.
        if (Len == -1) Len = static_cast<int>(int64_t(Self.Length()) - Index);
        if (Self.Complex()) Len *= 2;
    }
    if (Len <= 0) return;
    // Index counts elements, so complex data are addressed through the complex pointer and then
    // viewed as samples, matching the doubled Len.
    TSample* dst = Self.Complex() ? reinterpret_cast<TSample*>(Self.PCValues1D(Index)) : Self.PValues1D(Index);
    ConvertInto(Src.data() + SrcIndex, dst, Len);
}

}  // namespace

// Self becomes complex whatever it was before. The move counts TCplx elements, so n is not
// doubled.
TKorvane& TKorvane::CopyFromArray(const TCplxArray& Src) {
    const int n = ArrayCount(Src);
    SizeForArray(*this, n, true);
    if (n > 0) kernels::Move(Src.data(), CValues1D(), n);
    return *this;
}

// The whole-array forms for real sources make Self real, even if it was complex; the ranged forms
// below keep its type and read pairs for complex data.
TKorvane& TKorvane::CopyFromArray(const TDoubleArray& Src) { WholeFromRealArray(*this, Src); return *this; }
TKorvane& TKorvane::CopyFromArray(const TSingleArray& Src) { WholeFromRealArray(*this, Src); return *this; }
TKorvane& TKorvane::CopyFromArray(const TIntegerArray& Src) { WholeFromRealArray(*this, Src); return *this; }
TKorvane& TKorvane::CopyFromArray(const TSmallintArray& Src) { WholeFromRealArray(*this, Src); return *this; }
TKorvane& TKorvane::CopyFromArray(const TByteArray& Src) { WholeFromRealArray(*this, Src); return *this; }

TKorvane& TKorvane::CopyFromArray(const TCplxArray& Src, int SrcIndex, int Index, int Len) {
    // Source and Self are both complex here, so Len stays a count of complex elements on each
    // side.
    ValidateCplxArrayIndexes(SrcIndex, ArrayCount(Src), Index, Len);
    if (Len > 0) kernels::Move(Src.data() + SrcIndex, PCValues1D(Index), Len);
    return *this;
}

// For a complex Self, SrcIndex still counts single values: SrcIndex = 2 with Len = 3 reads Src[2]
// to Src[7] as three pairs.
TKorvane& TKorvane::CopyFromArray(const TDoubleArray& Src, int SrcIndex, int Index, int Len) {
    RangeFromRealArray(*this, Src, SrcIndex, Index, Len);
    return *this;
}

TKorvane& TKorvane::CopyFromArray(const TSingleArray& Src, int SrcIndex, int Index, int Len) {
    RangeFromRealArray(*this, Src, SrcIndex, Index, Len);
    return *this;
}

TKorvane& TKorvane::CopyFromArray(const TIntegerArray& Src, int SrcIndex, int Index, int Len) {
    RangeFromRealArray(*this, Src, SrcIndex, Index, Len);
    return *this;
}

TKorvane& TKorvane::CopyFromArray(const TSmallintArray& Src, int SrcIndex, int Index, int Len) {
    RangeFromRealArray(*this, Src, SrcIndex, Index, Len);
    return *this;
}

TKorvane& TKorvane::CopyFromArray(const TByteArray& Src, int SrcIndex, int Index, int Len) {
    RangeFromRealArray(*this, Src, SrcIndex, Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Copy out

void TKorvane::SizeToArray(TCplxArray& Dst) const {
    // Thrown before Dst is resized, so a real Self leaves the array unchanged.
    if (!FComplex) throw EKorvaneInvalidArgument("Self must be Complex");
    SizeArray(Dst, FLength);
}

// Dst is resized to Self's length, so its former size does not matter.
TKorvane& TKorvane::CopyToArray(TCplxArray& Dst) {
    SizeToArray(Dst);
    if (FLength > 0) kernels::Move(CValues1D(), Dst.data(), FLength);
    return *this;
}

TKorvane& TKorvane::CopyToArray(TCplxArray& Dst, int DstIndex, int Index, int Len) {
    // The ranged form writes into Dst at its present size, so the range is validated against that
    // size instead of growing the array.
    ValidateCplxArrayIndexes(DstIndex, ArrayCount(Dst), Index, Len);
    if (Len > 0) kernels::Move(PCValues1D(Index), Dst.data() + DstIndex, Len);
    return *this;
}

namespace {

template <class Int>
void WholeToIntArray(TKorvane& Self, std::vector<Int>& Dst, TRounding Rounding) {
    Self.SizeToArray(Dst);
    // The count is taken from Dst after SizeToArray has sized it, so exactly the sized array is
    // filled and no separate doubling for complex data is needed.
    ConvertOut(Self.Values1D(), Dst.data(), static_cast<int>(Dst.size()), Rounding);
}

// Unlike the whole copy, this never resizes Dst. BeyondMessage is the text thrown when the range
// runs past its end.
template <class Int>
void RangeToIntArray(TKorvane& Self, std::vector<Int>& Dst, TRounding Rounding, int DstIndex, int Index, int Len,
                     const char* BeyondMessage) {
    Self.ValidateParams(Index, Len);
    if (DstIndex < 0) throw EKorvaneRangeError("DstIdx < 0");
    // Doubled before the test against Dst, since each complex element needs two integers. With 10
    // integers in Dst and DstIndex 4, Len = 4 becomes 8 and 4 + 8 > 10 throws. The sum is 64-bit
    // so that it cannot overflow.
    if (Self.Complex()) Len *= 2;
    if (int64_t(DstIndex) + Len > static_cast<int64_t>(Dst.size())) throw EKorvaneRangeError(BeyondMessage);
    // An empty range returns only after the tests, so a DstIndex beyond the end of Dst throws even
    // when nothing would be copied.
    if (Len <= 0) return;
    const TSample* src =
        Self.Complex() ? reinterpret_cast<const TSample*>(Self.PCValues1D(Index)) : Self.PValues1D(Index);
    ConvertOut(src, Dst.data() + DstIndex, Len, Rounding);
}

}  // namespace

TKorvane& TKorvane::CopyToArray(TIntegerArray& Dst, TRounding Rounding) {
    WholeToIntArray(*this, Dst, Rounding);
    return *this;
}

// Values outside the 16-bit range saturate instead of wrapping: 40000 is stored as 32767.
TKorvane& TKorvane::CopyToArray(TSmallintArray& Dst, TRounding Rounding) {
    WholeToIntArray(*this, Dst, Rounding);
    return *this;
}

TKorvane& TKorvane::CopyToArray(TByteArray& Dst, TRounding Rounding) {
    WholeToIntArray(*this, Dst, Rounding);
    return *this;
}

TKorvane& TKorvane::CopyToArray(TIntegerArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len) {
    RangeToIntArray(*this, Dst, Rounding, DstIndex, Index, Len, "DstIdx+Len > Length(Dst)");
    return *this;
}

TKorvane& TKorvane::CopyToArray(TSmallintArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len) {
    RangeToIntArray(*this, Dst, Rounding, DstIndex, Index, Len, "DstIdx+Len > Length(Dst)");
    return *this;
}

TKorvane& TKorvane::CopyToArray(TByteArray& Dst, TRounding Rounding, int DstIndex, int Index, int Len) {
    RangeToIntArray(*this, Dst, Rounding, DstIndex, Index, Len, "DstIndex+Len > Length(Dst)");
    return *this;
}
