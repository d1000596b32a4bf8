// Gathering values of vectors and matrices into a vector: by increment, index list and
// mask; matrix diagonals, columns, rows and storage blocks; the join of two vectors.
#include <algorithm>
#include <cstdio>
#include <string>

#include "numeric/kernels/gather.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/source_copy.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

namespace {

// Text beyond 255 characters is cut off, not overrun. The arguments pass through C varargs, so
// each must match its conversion in Pattern; that is why callers cast enums and index values to
// int.
template <class... A>
std::string Format(const char* Pattern, A... Args) {
    char text[256];
    std::snprintf(text, sizeof text, Pattern, Args...);
    return text;
}

// Self[i] := X[Start + i·Step], i < Len, in X's kind (Self has it).
void CopyStrided(const TKorvane& X, int64_t Start, int Step, TVec& Self, int Len) {
    // Leaves before any pointer is formed, so Start may lie past the end of X when there is
    // nothing to copy. Start and Step count elements, not samples: the complex branch steps over
    // whole TCplx values.
    if (Len <= 0) return;
    if (X.Complex())
        kernels::CopyFromStrided(X.CValues() + Start, Step, Self.CValues(), Len);
    else
        kernels::CopyFromStrided(X.Values() + Start, Step, Self.Values(), Len);
}

// Self[Index + k] := Src[SrcIndex + k], k < Len, by the mixed rules: a real source
// gives zero imaginary parts in a complex Self, a complex source first turns a real Self
// complex (also for Len = 0).
void CopyInto(TVec& Self, const TKorvane& Src, int SrcIndex, int Index, int Len) {
    // The extension has to come before the branches below, since they pick the copy by Self's kind
    // and take its value pointers only then.
    if (Src.Complex() && !Self.Complex()) Self.ExtendToComplex(true);
    if (Len <= 0) return;
    if (!Self.Complex())
        kernels::Move(Src.Values() + SrcIndex, Self.Values() + Index, Len);
    else if (Src.Complex())
        kernels::Move(Src.CValues() + SrcIndex, Self.CValues() + Index, Len);
    else
        kernels::RealToCplx(Src.Values() + SrcIndex, nullptr, Self.CValues() + Index, Len);
}

}  // namespace

// ---------------------------------------------------------------------------------
// By increment, index list and mask

TVec& TVec::Gather(const TKorvane& X, const TVecInt* Indexes, TIndexType IndexType, int Increment, int Offset) {
    // Increment and Offset matter only to indIncrement, Indexes only to the other two, where it
    // serves as index list or as mask. There is no default case, so a value outside the
    // enumeration reaches the throw at the end.
    switch (IndexType) {
        case indIncrement:
            return GatherByIncr(X, Increment, Offset);
        case indVector:
            if (!Indexes) throw EKorvaneInvalidArgument("TVec.Gather: Indexes = nil");
            return GatherByIndex(X, *Indexes);
        case indMask:
            if (!Indexes) throw EKorvaneInvalidArgument("TVec.Gather: Indexes = nil");
            return GatherByMask(X, Indexes);
    }
    throw EKorvaneInvalidArgument(Format("TVec.Gather: Unexpected IndexType value: %d", int(IndexType)));
}

TVec& TVec::GatherByIncr(const TKorvane& X, int Increment, int Offset) {
    if (FConditionCheck && &X == this) throw EKorvaneInvalidArgument("TVec.GatherByIncr: X = Self");
    // These two guard the reads (and the division), so they run whatever ConditionCheck says.
    if (Increment < 1) throw EKorvaneInvalidArgument("TVec.GatherByIncr: Increment <= 0");
    if (Offset < 0) throw EKorvaneInvalidArgument("TVec.GatherByIncr: Offset < 0");
    // Rounds (Length - Offset) / Increment up. With Length 10, Offset 1 and Increment 3 this is 11
    // / 3 = 3, for elements 1, 4 and 7. The 64-bit sum keeps Length + Increment from overflowing,
    // and an Offset at or past the end gives an empty result.
    const int count =
        Offset < X.Length() ? static_cast<int>((int64_t(X.Length()) + Increment - Offset - 1) / Increment) : 0;
    // Built before Size, because with ConditionCheck off X may be Self, and Size would then change
    // the length and kind of the source. From here on the source is read only through src; the
    // other gathers and the join keep the same order.
    TSourceCopy src(X, *this);
    Size(count, src->Complex());
    CopyStrided(*src, Offset, Increment, *this, count);
    return *this;
}

TVec& TVec::GatherByIndex(const TKorvane& X, const TVecInt& Indexes) {
    if (FConditionCheck && &X == this) RaiseKorvaneError("TVec.GatherByIndex: X = Self");
    // The width and every index are tested always: they decide what is read.
    if (Indexes.IntPrecision() != prInt32) RaiseKorvaneError("Indexes.IntPrecision <> prInt32");
    const int n = Indexes.Length();
    // The whole list is tested before Self is resized, so a bad index leaves Self as it was. A
    // negative result means none was found; otherwise it is the position in the list. For indexes
    // 2, 7, 1 and an X of length 5 it is 1, reported as Indexes[1] = 7.
    const int bad = kernels::FirstIndexOutside(Indexes.IValues(), n, X.Length());
    if (bad >= 0)
        throw EKorvaneRangeError(Format("TVec.GatherByIndex: Indexes[%d] = %d is out of range (X.Length: %d)", bad,
                                        int(Indexes.IValues()[bad]), X.Length()));
    TSourceCopy src(X, *this);
    Size(n, src->Complex());
    if (n == 0) return *this;
    if (src->Complex())
        kernels::GatherByIndex(src->CValues(), Indexes.IValues(), CValues(), n);
    else
        kernels::GatherByIndex(src->Values(), Indexes.IValues(), Values(), n);
    return *this;
}

TVec& TVec::GatherByMask(const TKorvane& X, const TVecInt* Mask) {
    if (FConditionCheck && &X == this) RaiseKorvaneError("TVec.GatherMyMask: X = Self");
    if (!Mask) RaiseKorvaneError("TVec.GatherMyMask: Mask = nil");
    if (Mask->IntPrecision() != prInt32) RaiseKorvaneError("TVec.GatherMyMask: Mask.IntPrecision <> prInt32");
    // The mask is read for every element of X.
    if (Mask->Length() < X.Length())
        throw EKorvaneRangeError(Format("TVec.GatherByMask: Mask.Length < X.Length (Mask.Length: %d, X.Length: %d)",
                                        Mask->Length(), X.Length()));
    // With ConditionCheck on, the two lengths must therefore be equal. With it off a longer mask
    // is accepted, and only its first X.Length() entries take part.
    if (FConditionCheck && X.Length() < Mask->Length()) RaiseKorvaneError("X.Length < Mask.Length");
    TSourceCopy src(X, *this);
    const int n = src->Length();
    // The number of selected values is known only after packing, so Self first gets room for the
    // case where all n are taken.
    Size(n, src->Complex());
    if (n == 0) return *this;
    int count = 0;
    if (src->Complex())
        kernels::PackByMask(src->CValues(), Mask->IValues(), CValues(), n, &count);
    else
        kernels::PackByMask(src->Values(), Mask->IValues(), Values(), n, &count);
    // Cuts Self to the packed values, which must survive this call. If 3 of 5 elements were
    // selected, Self goes from length 5 to 3.
    Resize(count);
    return *this;
}

// ---------------------------------------------------------------------------------
// Matrix diagonals, columns, rows and storage blocks

TVec& TVec::Diag(const TRix* Rix, int k) {
    if (!Rix) throw EKorvaneInvalidArgument("TVec.Diag: Rix = nil");
    // An empty matrix gives an empty vector of its kind for any k, before the range test on k
    // could raise.
    if (Rix->Length() == 0) {
        Size(0, Rix->Complex());
        return *this;
    }
    const int64_t rows = Rix->Rows(), cols = Rix->Cols(), kk = k;
    // A positive k lies right of the main diagonal, a negative one below it. For 3 rows and 4
    // columns, k = 1 gives min(3, 3) = 3 values and k = -1 gives min(2, 4) = 2. The 64-bit copies
    // let even extreme values of k be negated and added without overflow.
    const int64_t len = kk <= 0 ? std::min(rows + kk, cols) : std::min(rows, cols - kk);
    if (len <= 0) RaiseKorvaneError("TVec.Diag: k out of range");
    const int64_t start = kk <= 0 ? -kk * Rix->LeadingCols() : kk;
    Size(static_cast<int>(len), Rix->Complex());
    // A step of LeadingCols + 1 goes one row down and one column right. With LeadingCols 4, k = 1
    // reads positions 1, 6, 11 and k = -1 reads 4, 9.
    CopyStrided(*Rix, start, Rix->LeadingCols() + 1, *this, static_cast<int>(len));
    return *this;
}

TVec& TVec::GetCol(const TRix& Rix, int Row, int Col, int Len) {
    if (FConditionCheck) {
        if (Col < 0 || Col >= Rix.Cols())
            throw EKorvaneRangeError(Format("TVec.GetCol: Col out of range. (Col: %d, Cols: %d)", Col, Rix.Cols()));
        if (Row < 0 || int64_t(Row) + Len > Rix.Rows())
            throw EKorvaneRangeError(
                Format("TVec.GetCol: Row out of range (Row: %d, Len: %d, Rows: %d)", Row, Len, Rix.Rows()));
        // Needs its own test, because a negative Len passes the one above: Row 2 with Len -5 gives
        // -3, which is not greater than Rows.
        if (Len < 0) throw EKorvaneRangeError(Format("TVec.GetCol: Invalid Length (Len: %d)", Len));
    }
    Size(Len, Rix.Complex());
    // Stepping by LeadingCols stays in one column: Row 1, Col 2 and LeadingCols 4 read positions
    // 6, 10, 14. The max keeps the step at 1 or more when LeadingCols is 0.
    CopyStrided(Rix, int64_t(Row) * Rix.LeadingCols() + Col, std::max(Rix.LeadingCols(), 1), *this, Len);
    return *this;
}

TVec& TVec::GetRow(const TRix& Rix, int Row, int Col, int Len) {
    if (FConditionCheck) {
        if (Row < 0 || Row >= Rix.Rows())
            throw EKorvaneRangeError(Format("TVec.GetRow: Row out of range. (Row: %d, Rows: %d)", Row, Rix.Rows()));
        if (Col < 0 || int64_t(Col) + Len > Rix.Cols())
            throw EKorvaneRangeError(
                Format("TVec.GetRow: Col out of range (Col: %d, Len: %d, Cols: %d)", Col, Len, Rix.Cols()));
        if (Len < 0) throw EKorvaneRangeError(Format("TVec.GetRow: Invalid Length (Len: %d)", Len));
    }
    Size(Len, Rix.Complex());
    CopyStrided(Rix, int64_t(Row) * Rix.LeadingCols() + Col, 1, *this, Len);
    return *this;
}

// Writes the row into Self from Index on and never resizes, so Self must already have the room and
// the matrix's kind. The overload without Index replaces the whole vector instead.
TVec& TVec::GetRow(const TRix& Rix, int Row, int Col, int Index, int Len) {
    ValidateParams(Index, Len);
    if (FConditionCheck) {
        if (Row < 0 || Row >= Rix.Rows())
            throw EKorvaneRangeError(Format("TVec.GetRow: Row out of range. (Row: %d, Rows: %d)", Row, Rix.Rows()));
        if (Col < 0 || int64_t(Col) + Len > Rix.Cols())
            throw EKorvaneRangeError(
                Format("TVec.GetRow: Col/Len out of range (Col: %d, Len: %d, Cols: %d)", Col, Len, Rix.Cols()));
    }
    // Different kinds would make the copy run past one of the two: tested always.
    if (FComplex != Rix.Complex()) throw EKorvaneInvalidArgument("TVec.GetRow: Complex <> Rix.Complex");
    if (Len <= 0) return *this;
    const int64_t start = int64_t(Row) * Rix.LeadingCols() + Col;
    if (FComplex)
        kernels::Move(Rix.CValues() + start, CValues() + Index, Len);
    else
        kernels::Move(Rix.Values() + start, Values() + Index, Len);
    return *this;
}

TVec& TVec::CopyRix(const TRix& Rix, int Index, int Row, int Col, int Len) {
    // The run is linear and may pass the end of a row: with Cols 4, Row 1, Col 2 and Len 4 it
    // takes positions 6 to 9. Only the end of the whole matrix limits it.
    const int64_t startPos = int64_t(Col) + int64_t(Row) * Rix.Cols();
    // Clamping keeps a huge position from wrapping into a plausible int. The end test below uses
    // the unclamped startPos.
    const int start = static_cast<int>(std::clamp<int64_t>(startPos, INT32_MIN, INT32_MAX));
    ValidateParams(Rix, start, Index, Len);
    if (FConditionCheck) {
        if (Col < 0 || Row < 0) throw EKorvaneRangeError("(Col < 0) or (Row < 0)");
        if (Row >= Rix.Rows() || Col >= Rix.Cols()) throw EKorvaneRangeError("(Row >= Rix.Rows) or (Col >= Rix.Cols)");
        if (int64_t(Index) + Len > FLength) throw EKorvaneRangeError("Index+Len > Length");
        if (startPos + Len > int64_t(Rix.Rows()) * Rix.Cols())
            throw EKorvaneRangeError("(StartPos+Len) > Rix.Rows*Rix.Cols");
    }
    // A complex matrix turns a real Self complex here, where GetRow with an Index would throw.
    CopyInto(*this, Rix, start, Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Join

TVec& TVec::Copy(const TKorvane& Vec1, const TKorvane& Vec2) {
    if (FConditionCheck) {
        if (&Vec1 == this) RaiseKorvaneError("TVec.Copy: Self = Vec1");
        if (&Vec2 == this) RaiseKorvaneError("TVec.Copy: Self = Vec2");
    }
    TSourceCopy a(Vec1, *this);
    TSourceCopy b(Vec2, *this);
    // Summed in 64 bits, so two long vectors cannot wrap to a negative length, and refused before
    // Self is touched.
    const int64_t total = int64_t(a->Length()) + b->Length();
    if (total > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    // One complex source is enough to make the result complex; the real one then gets zero
    // imaginary parts. As the kind is settled here, CopyInto has no need to extend Self. Lengths 3
    // and 2 give 5, with the second source starting at index 3.
    Size(static_cast<int>(total), a->Complex() || b->Complex());
    CopyInto(*this, *a, 0, 0, a->Length());
    CopyInto(*this, *b, 0, a->Length(), b->Length());
    return *this;
}
