// Building vectors: from plain arrays, as ramps and primes, by joining and splitting
// vectors, from matrix rows and columns, by resizing copies and as Kronecker products.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "numeric/core/array_samples.h"
#include "numeric/kernels/gather.h"
#include "numeric/kernels/ramp.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/scalar_math.h"
#include "numeric/core/source_copy.h"
#include "numeric/vector/vec.h"

namespace {

// Vector lengths are int, so a larger size_t count is refused here before the cast could wrap it
// to a negative or short length.
int ArrayCount(size_t n) {
    if (n > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(n);
}

// A complex vector takes its values in (Re, Im) pairs.
void CheckPairs(const char* Name, bool AComplex, int Count) {
    if (AComplex && (Count & 1))
        throw EKorvaneInvalidArgument(std::string("TVec.") + Name +
                                      ": Length of array should be even for complex vector: " + std::to_string(Count));
}

// Totals are summed in 64 bits and narrowed here, after the test. Just the upper bound is tested,
// so callers pass sums and products of lengths, which are not negative.
int CheckedTotal(int64_t Total) {
    if (Total > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(Total);
}

// Len elements of Src from SrcIndex to Dst from Index; both of one kind.
void MoveElements(const TKorvane& Src, int SrcIndex, TKorvane& Dst, int Index, int Len) {
    if (Len <= 0) return;
    if (Dst.Complex())
        kernels::Move(Src.CValues() + SrcIndex, Dst.CValues() + Index, Len);
    else
        kernels::Move(Src.Values() + SrcIndex, Dst.Values() + Index, Len);
}

// Self[Index + k] := Offset + k·Step; a real Self takes the real parts.
void FillRamp(TVec& Self, int Index, int Len, const TCplx& Offset, const TCplx& Step) {
    if (Len <= 0) return;
    if (Self.Complex())
        kernels::Ramp(Self.CValues() + Index, Len, Offset, Step);
    else
        kernels::Ramp(Self.Values() + Index, Len, Offset.Re, Step.Re);
}

// Used by the ramps with complex offsets, so that a real Self is refused instead of silently
// losing the imaginary parts in FillRamp.
void RequireComplex(const TVec& Self) {
    if (!Self.Complex()) throw EKorvaneInvalidArgument("TVec.Ramp: Self is not Complex");
}

// The sources of a join, with Self replaced by a pooled copy of its values where it is
// one of them (the join resizes or overwrites Self before it reads the later sources).
class TJoinSources {
public:
    TJoinSources(std::span<const TVec* const> Src, const TVec& Self) : FSrc(Src), FSelf(&Self) {
        for (const TVec* v : Src) {
            if (!v) throw EKorvaneInvalidArgument("src[i] = nil");
            // One copy serves however often Self occurs in the list, and none is made when it does
            // not occur. The null test above comes first, so later code can dereference each
            // source freely.
            if (v == &Self && !FSelfCopy) FSelfCopy.emplace(Self, Self);
        }
    }
    size_t Count() const { return FSrc.size(); }
    // The constructor filled FSelfCopy if any source is Self, so the double dereference finds a
    // value whenever this comparison holds.
    const TKorvane& operator[](size_t i) const { return FSrc[i] == FSelf ? **FSelfCopy : *FSrc[i]; }
    // Reads the lengths from the original pointers, not from the copy, so a join must call it
    // before it resizes Self. The sum is 64-bit because many valid int lengths can together exceed
    // int.
    int64_t TotalLength() const {
        int64_t total = 0;
        for (const TVec* v : FSrc) total += v->Length();
        return total;
    }

private:
    // A view of the caller's pointer list. Neither the list nor the vectors are owned, so this
    // object must not outlive the call that was given them.
    std::span<const TVec* const> FSrc;
    const TVec* FSelf;
    std::optional<TSourceCopy> FSelfCopy;
};

}  // namespace

// ---------------------------------------------------------------------------------
// From arrays

TVec& TVec::SetIt(bool AComplex, std::span<const TSample> A) {
    const int n = ArrayCount(A.size());
    CheckPairs("SetIt", AComplex, n);
    // n counts samples, not elements: six samples make a real vector of length 6 or a complex one
    // of length 3. The pair test comes before this, so an odd count throws with Self unchanged.
    Size(AComplex ? n / 2 : n, AComplex);
    // The copy runs over n samples for both kinds, since Values() reaches complex storage as
    // interleaved real and imaginary parts.
    if (n > 0) kernels::Move(A.data(), Values(), n);
    return *this;
}

TVec& TVec::SetDouble(bool AComplex, std::span<const double> A) {
    const int n = ArrayCount(A.size());
    CheckPairs("SetDouble", AComplex, n);
    Size(AComplex ? n / 2 : n, AComplex);
    StoreAsSamples(A.data(), Values(), n);
    return *this;
}

TVec& TVec::SetSingle(bool AComplex, std::span<const float> A) {
    const int n = ArrayCount(A.size());
    CheckPairs("SetSingle", AComplex, n);
    // n real values first; the complex flag then pairs them up.
    Size(n, false);
    StoreAsSamples(A.data(), Values(), n);
    SetComplex(AComplex);
    return *this;
}

TVec& TVec::SetInteger(bool AComplex, std::span<const int32_t> A) {
    const int n = ArrayCount(A.size());
    CheckPairs("SetInteger", AComplex, n);
    // The sizing and copying helpers are given a TIntegerArray, so the span is first copied into
    // one. Self is sized as real, filled, and switched to the requested kind last, as in
    // SetSingle.
    const TIntegerArray values(A.begin(), A.end());
    SizeFromArray(values);
    if (n > 0) CopyFromIntegerArray(values, n, 0, 0);
    SetComplex(AComplex);
    return *this;
}

TVec& TVec::SetIt(std::span<const TSample> A) {
    const int n = ArrayCount(A.size());
    Size(n, false);
    if (n > 0) kernels::Move(A.data(), Values(), n);
    return *this;
}

TVec& TVec::SetCplx(std::span<const TCplx> A) {
    const int n = ArrayCount(A.size());
    // Here n already counts complex elements, so there is no halving and no test for an even
    // count.
    Size(n, true);
    if (n > 0) kernels::Move(A.data(), CValues(), n);
    return *this;
}

// ---------------------------------------------------------------------------------
// Ramps

TVec& TVec::Ramp() { return Ramp(TSample(0), TSample(1)); }

// The zero imaginary parts matter for a complex Self: its elements become (Offset + k·Step, 0), so
// old imaginary values do not survive.
TVec& TVec::Ramp(TSample Offset, TSample Step) {
    FillRamp(*this, 0, FLength, TCplx(Offset, 0), TCplx(Step, 0));
    return *this;
}

// k restarts at 0 at Index and is not the position in Self: Ramp(10, 2, 3, 4) writes 10, 12, 14,
// 16 to elements 3 to 6 and leaves the rest alone.
TVec& TVec::Ramp(TSample Offset, TSample Step, int Index, int Len) {
    ValidateParams(Index, Len);
    FillRamp(*this, Index, Len, TCplx(Offset, 0), TCplx(Step, 0));
    return *this;
}

TVec& TVec::Ramp(const TCplx& Offset, const TCplx& Step) {
    RequireComplex(*this);
    FillRamp(*this, 0, FLength, Offset, Step);
    return *this;
}

TVec& TVec::Ramp(const TCplx& Offset, TSample Step) { return Ramp(Offset, TCplx(Step, 0)); }

TVec& TVec::Ramp(const TCplx& Offset, TSample Step, int Index, int Len) {
    return Ramp(Offset, TCplx(Step, 0), Index, Len);
}

TVec& TVec::Ramp(const TCplx& Offset, const TCplx& Step, int Index, int Len) {
    ValidateParams(Index, Len);
    RequireComplex(*this);
    FillRamp(*this, Index, Len, Offset, Step);
    return *this;
}

// ---------------------------------------------------------------------------------
// Primes

TVec& TVec::PrimeNumbers(int n) {
    const TIntegerArray& primes = PrimeTable();
    const int count = static_cast<int>(primes.size());
    // The table ends here: tested whatever ConditionCheck says, before Self changes.
    if (n > count)
        throw EKorvaneRangeError("ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + " + std::to_string(n) +
                                 " > " + std::to_string(count) + ")");
    Size(n, false);
    if (n > 0) CopyFromIntegerArray(primes, n, 0, 0);
    return *this;
}

// ---------------------------------------------------------------------------------
// Joins and splits

TVec& TVec::Concat(std::span<const TVec* const> Src) {
    // An empty list has no first source to take the kind from, so the result is an empty real
    // vector.
    if (Src.empty()) return Size(0, false);
    const TJoinSources src(Src, *this);
    const bool complex = src[0].Complex();
    for (size_t i = 0; i < src.Count(); ++i)
        if (src[i].Complex() != complex) throw EKorvaneInvalidArgument("src[i].Complex <> src[0].Complex");
    // The total is computed before Size runs, while Self still has its old length. All kinds have
    // been compared by now, so a mismatch throws before Self changes.
    Size(CheckedTotal(src.TotalLength()), complex);
    int pos = 0;
    for (size_t i = 0; i < src.Count(); ++i) {
        // Sources of lengths 2, 3 and 1 land at positions 0, 2 and 5 of a result of length 6.
        // Where a source is Self, both values and length come from the copy.
        MoveElements(src[i], 0, *this, pos, src[i].Length());
        pos += src[i].Length();
    }
    return *this;
}

// Overwrites part of Self without resizing it: values outside the joined range stay, and an empty
// list changes nothing. Range and kinds are tested before the first write.
TVec& TVec::Concat(int Index, std::span<const TVec* const> Src) {
    const TJoinSources src(Src, *this);
    // A negative start would write in front of Self.
    if (Index < 0) throw EKorvaneRangeError("Index < 0");
    // The 64-bit sum cannot wrap. Ending exactly at FLength is allowed: Index 4 with a total of 6
    // fits a Self of length 10.
    if (Index + src.TotalLength() > FLength) throw EKorvaneRangeError("(Index + Sum(Src[i].Length)) > Length");
    for (size_t i = 0; i < src.Count(); ++i)
        if (src[i].Complex() != FComplex) throw EKorvaneInvalidArgument("src[i].Complex <> Self.Complex");
    int pos = Index;
    for (size_t i = 0; i < src.Count(); ++i) {
        MoveElements(src[i], 0, *this, pos, src[i].Length());
        pos += src[i].Length();
    }
    return *this;
}

// The first Offset elements go to Vec1 and the rest to Vec2: length 10 at Offset 3 gives lengths 3
// and 7. Self may be neither target, because both are resized before Self is read.
void TVec::Split(TVec& Vec1, int Offset, TVec& Vec2) const {
    if (Offset > FLength) RaiseKorvaneError("Offset > fLength");
    if (&Vec1 == this) RaiseKorvaneError("Self = Vec1");
    if (&Vec2 == this) RaiseKorvaneError("Self = Vec2");
    Vec1.Size(Offset, FComplex);
    Vec2.Size(FLength - Offset, FComplex);
    MoveElements(*this, 0, Vec1, 0, Offset);
    MoveElements(*this, Offset, Vec2, 0, FLength - Offset);
}

TVec& TVec::Split(std::span<TVec* const> Dst) {
    int64_t pos = 0;
    for (size_t k = 0; k < Dst.size(); ++k) {
        TVec* d = Dst[k];
        if (!d) throw EKorvaneInvalidArgument("Dst[i] = nil");
        // The kind is set before the length is read, because pairing samples up changes the
        // length: six real samples count as three complex elements. Each target's own length then
        // decides how much it takes.
        d->SetComplex(FComplex);
        const int len = d->Length();
        // Running out of values raises an error at this target, with the earlier ones already
        // filled. Values left over after the last target are ignored.
        if (FLength - pos < len) RaiseKorvaneError("Size mismatch at vec " + std::to_string(k + 1));
        MoveElements(*this, static_cast<int>(pos), *d, 0, len);
        pos += len;
    }
    return *this;
}

TVec& TVec::Split(std::span<TVec* const> Dst, std::span<const int> DstSize) {
    if (Dst.size() != DstSize.size()) RaiseKorvaneError("High(Dst) <> High(DstSize)");
    int64_t pos = 0;
    for (size_t k = 0; k < Dst.size(); ++k) {
        const int len = DstSize[k];
        // Also for a skipped entry: the read position must not move backwards.
        if (len < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
        // A null target skips its share of Self: with sizes 2, 3, 2 and a null in the middle, the
        // third vector starts at element 5.
        if (TVec* d = Dst[k]) {
            d->Size(len, FComplex);
            if (FLength - pos < len) RaiseKorvaneError("Self.Length exceeded at vec " + std::to_string(k + 1));
            // The test above ensures pos + len <= FLength, so the narrowing cast is exact even
            // though skipped sizes can push the 64-bit pos beyond int.
            MoveElements(*this, static_cast<int>(pos), *d, 0, len);
        }
        pos += len;
    }
    return *this;
}

TVec& TVec::Resize(const TKorvane& Src, int Len, bool ZeroIt) {
    // Self as its own source goes to the in-place overload, since the Size call below would change
    // Src before its values are read.
    if (&Src == this) return Resize(Len, ZeroIt);
    Size(Len, Src.Complex());
    const int kept = std::min(Len, Src.Length());
    MoveElements(Src, 0, *this, 0, kept);
    // Growing 5 elements to 8 keeps 5 and zeroes elements 5 to 7. Without ZeroIt this method
    // writes nothing to that tail, so callers must fill it before reading it.
    if (ZeroIt && kept < Len) SetZero(kept, Len - kept);
    return *this;
}

// ---------------------------------------------------------------------------------
// Matrix rows and columns

TVec& TVec::GetRow(const TRix& Rix, int Row) { return GetRow(Rix, Row, 0, Rix.Cols()); }

TVec& TVec::GetCol(const TRix& Rix, int Col) { return GetCol(Rix, 0, Col, Rix.Rows()); }

TVec& TVec::GetCol(const TRix& Rix, int Row, int Col, int Index, int Len) {
    ValidateParams(Index, Len);
    // These range tests depend on the ConditionCheck setting. With it off, the caller answers for
    // Row, Col and Len. The 64-bit sum keeps a large Row + Len from wrapping past the test.
    if (FConditionCheck) {
        if (Col < 0 || Col >= Rix.Cols())
            throw EKorvaneRangeError("TVec.GetCol: Col out of range. (Col: " + std::to_string(Col) +
                                     ", Cols: " + std::to_string(Rix.Cols()) + ")");
        if (Row < 0 || int64_t(Row) + Len > Rix.Rows())
            throw EKorvaneRangeError("TVec.GetCol: Row/Len out of range (Row: " + std::to_string(Row) +
                                     ", Len: " + std::to_string(Len) + ", Rows: " + std::to_string(Rix.Rows()) + ")");
    }
    // Different kinds would make the copy run past one of the two: tested always.
    if (FComplex != Rix.Complex()) throw EKorvaneInvalidArgument("TVec.GetCol: Complex <> Rix.Complex");
    if (Len <= 0) return *this;
    // Rows are LeadingCols elements apart in storage, which may differ from Cols. With LeadingCols
    // 5, Row 2 and Col 1, the copy reads elements 11, 16, 21 and so on.
    const int64_t start = int64_t(Row) * Rix.LeadingCols() + Col;
    const int step = std::max(Rix.LeadingCols(), 1);
    if (FComplex)
        kernels::CopyFromStrided(Rix.CValues() + start, step, CValues() + Index, Len);
    else
        kernels::CopyFromStrided(Rix.Values() + start, step, Values() + Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Kronecker product

void KronRows(const TVec& Vec1, const TVec& Vec2, TSample* Dst, TCplx* CDst) {
    const int n = Vec1.Length(), m = Vec2.Length();
    for (int i = 0; i < n; ++i) {
        const int64_t start = int64_t(i) * m;
        if (!CDst) {
            TSample* block = Dst + start;
            kernels::Move(Vec2.Values(), block, m);
            kernels::MulC<TSample>(Vec1.Values()[i], block, m);
            continue;
        }
        // Vec2 is first copied into the block, widened with zero imaginary parts if it is real,
        // and then scaled in place. This way each mix of real and complex operands needs just one
        // multiplication per block.
        TCplx* block = CDst + start;
        if (Vec2.Complex())
            kernels::Move(Vec2.CValues(), block, m);
        else
            kernels::RealToCplx(Vec2.Values(), nullptr, block, m);
        if (Vec1.Complex())
            kernels::MulC<TCplx>(Vec1.CValues()[i], block, m);
        else  // a real factor scales both parts
            kernels::MulC<TSample>(Vec1.Values()[i], reinterpret_cast<TSample*>(block), 2 * m);
    }
}

TVec& TVec::Kron(const TVec& Vec1, const TVec& Vec2) {
    // Self is resized before the operands are read, so it cannot be one of them. Vec1 and Vec2 may
    // be the same vector, as both are just read.
    if (&Vec1 == this || &Vec2 == this) throw EKorvaneInvalidArgument("(Self = Vec1) or (Self = Vec2)");
    const bool complex = Vec1.Complex() || Vec2.Complex();
    const int n = Vec1.Length(), m = Vec2.Length();
    if (n == 0 || m == 0) return Size(0, complex);
    // The product is formed in 64 bits: two vectors of 50000 elements need 2500000000, which is
    // above the int limit and throws before Self is resized.
    Size(CheckedTotal(int64_t(n) * m), complex);
    KronRows(Vec1, Vec2, complex ? nullptr : Values(), complex ? CValues() : nullptr);
    return *this;
}
