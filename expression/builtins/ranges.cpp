/*
 * Implements the range operator ":" and the "select" and "assign" built-ins that read and write
 * parts of vectors and matrices. A dispatcher looks at the kinds of its arguments, binds the
 * matching variant to the node and calls it. The variants turn a range into index positions
 * (first, step, count), check these against the object's extent, and then move the data through
 * shared gather, fill and scatter helpers. Matrices are addressed by row-order position, so row
 * and column pieces reuse the vector helpers. Selections write into a result prepared beforehand,
 * while assignments change their first argument in place and answer a reference to it.
 */
#include "expression/builtins/ranges.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/intvec/vecint.h"
#include "platform/float_int.h"

using namespace builtins_detail;

// ===== Resolving ranges =====================================================================

TIndexPositions ResolveRange(int32_t Start, int32_t Stop, int64_t Length) {
    // Worked in 64 bits because 0:2147483647 counts 2^31 positions, one more than int32_t can
    // hold.
    int64_t stop = Stop;
    // 0:-1 stands for the whole extent: with Length 10 it becomes 0..9. Any other stop below the
    // start gives an empty range, so 5:2 ends as first 5, count 0.
    if (Start == 0 && Stop == -1)
        stop = Length - 1;
    else if (Stop < Start)
        stop = int64_t(Start) - 1;
    // Nothing is clipped to Length here: 2:50 on ten elements still answers 49 positions, and
    // callers must test them with Inside before they touch data.
    return {Start, 1, std::max<int64_t>(stop - Start + 1, 0)};
}

// Answers the ascending form whatever the direction asked for: the lower end, the step's magnitude
// and the count. For 10:-3:1 that is lo 1, s 3 and (9 + 3) / 3 = 4 positions, namely 1, 4, 7, 10.
// When the step does not divide the distance, the last position falls short of the upper end:
// 0:4:10 gives 0, 4, 8.
TIndexPositions ResolveStepRange(int32_t Start, int32_t Step, int32_t Stop) {
    // The count below divides by the step, so a zero step has to be refused first.
    if (Step == 0) throw EDivByZero(platform_messages::DivByZero);
    const int64_t s = std::llabs(int64_t(Step));
    const int64_t lo = std::min(Start, Stop), hi = std::max(Start, Stop);
    return {lo, s, (hi - lo + s) / s};
}

// The order in which a selection reads a stepped range. A positive step reads upward from the
// lower end, even for 7:2:1, which gives 1, 3, 5, 7.
TIndexPositions SelectStepPositions(int32_t Start, int32_t Step, int32_t Stop) {
    TIndexPositions p = ResolveStepRange(Start, Step, Stop);
    // Counts down from Start itself: 10:-3:1 reads 10, 7, 4, 1.
    if (Step < -1) return {Start, Step, p.Count};
    // Step -1 begins at the upper end whichever way the ends are written, so both 5:-1:2 and
    // 2:-1:5 read 5, 4, 3, 2.
    if (Step == -1) return {p.Last(), -1, p.Count};
    return p;
}

// Goes from Start in the direction of Step, wherever Stop lies; Stop merely sets the count. It
// differs from SelectStepPositions when the sign of a step of 1 or more, or of -1, leads away from
// Stop: 7:2:1 gives 7, 9, 11, 13 here.
TIndexPositions WalkStepPositions(int32_t Start, int32_t Step, int32_t Stop) {
    return {Start, Step, ResolveStepRange(Start, Step, Stop).Count};
}

namespace {

// ===== Arguments and messages ===============================================================

int32_t IndexOf(const TValueRec& Value) {
    // Indices are rounded, not truncated, so 1.9 names element 2.
    return FloatToIntIndefinite<int32_t>(Value.DoubleValue(), TIntRounding::Round);
}

// The position of p that lies outside 0 .. Length-1 (the lower end first).
int32_t Offender(const TIndexPositions& p) { return int32_t(p.Lowest() < 0 ? p.Lowest() : p.Highest()); }
// The range messages print the lowest position and the count of positions (up to 2^31,
// 0:2147483647, so as a long); every position is checked against the extent.
long long CountOf(const TIndexPositions& p) { return (long long)p.Count; }


// "Unsupported value types: ..." in the form of each argument count.
[[noreturn]] void RaiseIndexTypes(const TExprRec& Expr) {
    // An undefined argument is reported ahead of the type message, since it usually means a
    // misspelt name rather than a wrong kind.
    for (int i = 0; i < Expr.ArgCount; ++i)
        if (Expr.Args[size_t(i)]->ValueType() == vtUndefined)
            throw ERixParseError("Unrecognized function or undefined variable!");
    auto kind = [&Expr](int i) { return TypeNames[Expr.Args[size_t(i)]->ValueType()]; };
    const char* name = Expr.ExprWord ? Expr.ExprWord->Name().c_str() : "";
    switch (Expr.ArgCount) {
        case 2: throw ERixParseError(Printf("Unsupported value types: %s ( %s , %s)", name, kind(0), kind(1)));
        case 3:
            throw ERixParseError(
                Printf("Unsupported value types: %s ( %s, %s, %s )", name, kind(0), kind(1), kind(2)));
        // Reads four arguments, so a caller must hold at least that many unless it has two or
        // three; the argument count tests at the top of the dispatchers see to this.
        default:
            throw ERixParseError(Printf("Unsupported value types: %s ( %s, %s, %s, %s )", name, kind(0), kind(1),
                                        kind(2), kind(3)));
    }
}

// Two entries mean start:stop, three mean start:step:stop. Callers index the entries without
// further tests, relying on the length check made here.
const std::vector<int32_t>& RangeOf(const TValueRec& Value) {
    const std::vector<int32_t>& r = Value.RangeValueInt();
    if (r.size() != 2 && r.size() != 3) RaiseKorvaneError("Invalid range parameter length!");
    return r;
}

// The positions a range argument selects against Length.
TIndexPositions SelectedPositions(const TValueRec& Range, int64_t Length) {
    // For two entries Length gives 0:-1 its meaning; a stepped range ignores it. The result is
    // unchecked in both cases.
    const std::vector<int32_t>& r = RangeOf(Range);
    return r.size() == 2 ? ResolveRange(r[0], r[1], Length) : SelectStepPositions(r[0], r[1], r[2]);
}

// ===== Moving elements ======================================================================

// Out := X at the positions of p, in p's order.
void Gather(TKorvane& X, const TIndexPositions& p, TVec& Out) {
    // Out may still be a view left by an earlier evaluation of the node, as SelectVectorRange
    // makes them, so it is detached before it is sized or written.
    Out.SetFullRange();
    if (p.Count == 0) {
        Out.Size(0, X.Complex());
        return;
    }
    // With a single position the step has no effect but may be huge, as in 3:2000000000:5, so 1 is
    // used in its place.
    const int64_t s = p.Count == 1 ? 1 : std::llabs(p.Step);
    TPooled<TVec> window;
    // The window is a view on X from the lowest to the highest position, which the caller must
    // have checked. For 10, 7, 4, 1 it starts at 1 and spans 3 * 3 + 1 = 10 elements.
    window->SetSubRange(X, int(p.Lowest()), int((p.Count - 1) * s + 1));
    Out.GatherByIncr(*window, int(s), 0);
    // The gather runs upward, so a descending range is turned round afterwards: 1, 4, 7, 10
    // becomes 10, 7, 4, 1.
    if (p.Step < 0) Out.Reverse();
}

// Dst at the positions of p := Value.
template <class TValue>
void Fill(TKorvane& Dst, const TIndexPositions& p, const TValue& Value) {
    if constexpr (std::is_same_v<TValue, TCplx>)
        if (!Dst.Complex()) Dst.ExtendToComplex(true);
    // Comes after the widening above, so a complex value makes Dst complex even when the range is
    // empty.
    if (p.Count == 0) return;
    // Adjacent positions are set as one block from the lowest one. Direction does not matter,
    // since each position gets the same value.
    if (p.Count == 1 || std::llabs(p.Step) == 1) {
        Dst.SetVal(Value, int(p.Lowest()), int(p.Count));
        return;
    }
    // Spread positions are written by scattering a vector of Count equal values. It is sized with
    // Dst's complex flag, read after any widening, so both sides agree.
    TPooled<TVec> values;
    values->Size(int(p.Count), Dst.Complex());
    values->SetVal(Value);
    Dst.ScatterByIncr(*values, int(std::llabs(p.Step)), int(p.Lowest()));
}

// A complex scalar picks the overload that widens Dst; other kinds are read as a real number, so
// callers must have made sure that Src is a scalar.
void FillWith(TKorvane& Dst, const TIndexPositions& p, const TValueRec& Src) {
    if (Src.ValueType() == vtComplexValue)
        Fill(Dst, p, Src.ComplexValue());
    else
        Fill(Dst, p, TSample(Src.DoubleValue()));
}

// Dst at the positions of p := Src's consecutive elements (Src.Length = p.Count).
void Scatter(TKorvane& Dst, const TIndexPositions& p, TKorvane& Src) {
    // Widening happens before the empty test, so a complex source turns Dst complex even if
    // nothing is written.
    if (Src.Complex() && !Dst.Complex()) Dst.ExtendToComplex(true);
    if (p.Count == 0) return;
    const int s = p.Count == 1 ? 1 : int(std::llabs(p.Step));
    // A real source for a complex Dst needs its elements widened too, which is done on a copy so
    // that the caller's source stays real.
    const bool widen = Dst.Complex() && !Src.Complex();
    // A source that may share Dst's storage (a view, or Dst itself) is read from a copy.
    if (p.Step > 0 && !widen && !Src.IsSubRange() && &Src != &Dst) {
        Dst.ScatterByIncr(Src, s, int(p.Lowest()));
        return;
    }
    // The scatter below writes upward from the lowest position, so for a descending range the
    // source is reversed first. Source a, b, c for positions 5, 3, 1 becomes c, b, a, written to
    // 1, 3, 5, which leaves a at 5 as asked.
    TPooled<TVec> from;
    if (p.Step < 0 && p.Count > 1)
        from->Reverse(Src);
    else
        from->Copy(Src);
    if (widen) from->ExtendToComplex(true);
    Dst.ScatterByIncr(*from, s, int(p.Lowest()));
}

// Mask := 1 where Src's element, rounded, passes Keep (real parts of complex data), else 0.
template <class TKeep>
void BuildMask(const TKorvane& Src, TVecInt& Mask, TKeep Keep) {
    const int n = Src.Length();
    Mask.Size(n, prInt32);
    int32_t* m = Mask.IValues();
    for (int i = 0; i < n; ++i) {
        const TSample x = Src.Complex() ? Src.CValues()[i].Re : Src.Values()[i];
        // Rounding comes before the test: 0.3 counts as 0 and is dropped by both NonZero and
        // Positive. The entries are exactly 0 or 1, so callers can add them up to count the marked
        // elements.
        m[i] = Keep(FloatToIntIndefinite<int64_t>(x, TIntRounding::Round)) ? 1 : 0;
    }
}
// The two tests part on negative entries: -1 selects under NonZero and does not under Positive.
bool NonZero(int64_t k) { return k != 0; }
bool Positive(int64_t k) { return k > 0; }

// Mask := 1 where Src's element itself (not rounded) is positive, else 0: a pattern
// marks the positions it writes by its values.
void BuildPatternMask(const TKorvane& Src, TVecInt& Mask) {
    // Reads the real values, so Src must not be complex; AssignByMatrixPattern refuses such a
    // pattern beforehand. Here 0.2 marks its position, whereas BuildMask would round it to 0.
    const int n = Src.Length();
    Mask.Size(n, prInt32);
    int32_t* m = Mask.IValues();
    for (int i = 0; i < n; ++i) m[i] = Src.Values()[i] > 0 ? 1 : 0;
}

// ===== select(x, index) =====================================================================

template <class TObject>
void ElementInto(TValueRec& Res, const TObject& X, int i) {
    // The kind of the result follows the object's complex flag, which is why the dispatchers bind
    // the element variants with a watch on argument 0.
    if (X.Complex())
        Res.SetComplexValue(X.CValues()[i]);
    else
        Res.SetDoubleValue(X.Values()[i]);
}

const char* const VectorIndexMessage = "Vector index out of range: 0 <= %d < %d";
const char* const MatrixIndexMessage = "Matrix index out of range: 0 <= %d < %d";

// Shared by vectors and matrices. A matrix index counts elements in row order: with 3 columns,
// index 5 is row 1, column 2.
template <class TObject>
void SelectElementOf(TExprRec& E, const TObject& X, const char* Message) {
    const int32_t i = IndexOf(*E.Args[1]);
    if (i < 0 || i >= X.Length()) throw ERixParseError(Printf(Message, i, X.Length()));
    ElementInto(E.Res, X, i);
}

void SelectVectorElement(TExprRec& E) { SelectElementOf(E, *E.Args[0]->VectorValue(), VectorIndexMessage); }
void SelectMatrixElement(TExprRec& E) { SelectElementOf(E, *E.Args[0]->MatrixValue(), MatrixIndexMessage); }

// Whether a later node of the chain writes the vector X holds: it could resize it, and
// a view on it would be left on storage given back. Such a selection copies.
bool WrittenLater(const TExprRec& E, TValueRec& X) {
    // Two different value records can hold the same vector, so the test below compares the held
    // vector as well as the record.
    const TVec* held = X.HeldVector();
    for (const TExprRec* n = E.Next; n; n = n->Next) {
        // Bit k of the mask stands for argument k. The masks for "assign" are set in
        // RegisterRangeWords; a node without a word counts as writing nothing.
        const uint16_t written = n->ExprWord ? n->ExprWord->WrittenArgs(n->ArgCount) : 0;
        for (int k = 0; written && k < n->ArgCount; ++k) {
            const TValueRec* arg = n->Args[size_t(k)];
            if ((written & (1u << k)) && (arg == &X || (held && arg->HeldVector() == held))) return true;
        }
    }
    return false;
}

// Answers either a view on the source vector or a copy, depending on the form of the range and on
// what later nodes do.
void SelectVectorRange(TExprRec& E) {
    TVec& v = *E.Args[0]->VectorValue();
    TVec& out = *E.Res.VectorValue();
    const TIndexPositions p = SelectedPositions(*E.Args[1], v.Length());
    if (!p.Inside(v.Length()))
        throw ERixParseError(Printf(VectorIndexMessage, Offender(p), v.Length()));
    // A view is one unbroken, non-empty stretch of a vector that stays in place; stepped ranges
    // (whatever their step), empty ranges and vectors written further down the chain are copied
    // instead.
    if (RangeOf(*E.Args[1]).size() == 3 || p.Count == 0 || WrittenLater(E, *E.Args[0])) {
        Gather(v, p, out);
        return;
    }
    // start:stop answers a view on the vector's own elements.
    out.SetFullRange();
    // The result shares v's storage, so no elements move. The positions were checked above, which
    // keeps the view within v.
    out.SetSubRange(v, int(p.First), int(p.Count));
}

void SelectVectorMask(TExprRec& E) {
    TVec& v = *E.Args[0]->VectorValue();
    TPooled<TVecInt> mask;
    // For a vector any nonzero entry selects, negative ones included, unlike the row mask of a
    // matrix, which wants positive entries.
    BuildMask(*E.Args[1]->VectorValue(), *mask, NonZero);
    TVec& out = *E.Res.VectorValue();
    out.SetFullRange();
    out.GatherByMask(v, &*mask);
}

// The range runs over the elements in row order and the result is a flat vector, so 0:-1 on a 2 x
// 3 matrix gives six elements. It is a copy, even for start:stop.
void SelectMatrixRange(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    const TIndexPositions p = SelectedPositions(*E.Args[1], m.Length());
    if (!p.Inside(m.Length()))
        throw ERixParseError(Printf(MatrixIndexMessage, Offender(p), m.Length()));
    Gather(m, p, *E.Res.VectorValue());
}

const char* const MaskSizeMessage = "Selection mask and matrix size must match!";

// The rows whose mask entry, rounded, is positive; the mask has one entry per row.
void SelectMatrixRows(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TVec& mask = *E.Args[1]->VectorValue();
    if (mask.Length() != m.Rows()) RaiseKorvaneError(MaskSizeMessage);
    TPooled<TVecInt> keep;
    BuildMask(mask, *keep, Positive);
    // The rows are counted first because the result has to be sized before any row is copied into
    // it.
    int rows = 0;
    for (int r = 0; r < m.Rows(); ++r) rows += keep->IValues()[r];
    TRix& out = *E.Res.MatrixValue();
    out.Size(rows, m.Cols(), m.Complex());
    // k moves on for kept rows alone, so the result is packed: mask 1, 0, 2 puts rows 0 and 2 into
    // rows 0 and 1. Without columns there is nothing to copy, though the result still has its row
    // count.
    for (int r = 0, k = 0; r < m.Rows() && m.Cols() > 0; ++r)
        if (keep->IValues()[r]) out.Copy(m, r, 0, k++, 0, 1, m.Cols(), false);
}

void SelectMatrixMask(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TRix& mask = *E.Args[1]->MatrixValue();
    // Compares element counts and not shapes, so a 2 x 3 mask also fits a 3 x 2 matrix; entries
    // are paired by row-order position.
    if (mask.Length() != m.Length()) RaiseKorvaneError(MaskSizeMessage);
    TPooled<TVecInt> keep;
    BuildMask(mask, *keep, NonZero);
    TVec& out = *E.Res.VectorValue();
    out.SetFullRange();
    out.GatherByMask(m, &*keep);
}

// Result prepared, variant stored (with the argument kinds, and the complex flags in
// WatchMask) and called.
void Bind(TExprRec& E, TValueType ResultKind, TExprFunc Variant, uint16_t WatchMask = 0) {
    // The result must have its kind before the variant runs, because the variants write straight
    // into the vector, matrix or scalar they expect to find there.
    PrepareResult(E.Res, ResultKind);
    E.BindVariant(Variant);
    if (WatchMask) E.WatchComplex(WatchMask);
    Variant(E);
}

// The result kind depends on data that can change between evaluations, so a caller that uses it
// also passes watch mask 0x1 for argument 0.
TValueType ElementKind(TValueRec& X) { return HoldsComplex(X) ? vtComplexValue : vtDoubleValue; }

// ===== select(m, rows, cols) ================================================================

// Row-order positions of a row piece and a column piece of m.
TIndexPositions RowPiece(const TRix& m, int r, const TIndexPositions& cols) {
    // Columns 1:3 of row 2 in a matrix with 5 columns start at 2 * 5 + 1 = 11 and give 11, 12, 13.
    // A step among the columns carries over unchanged.
    return {int64_t(r) * m.Cols() + cols.First, cols.Step, cols.Count};
}
TIndexPositions ColumnPiece(const TRix& m, int c, const TIndexPositions& rows) {
    // Moving down one row skips a whole row of elements, so the step is multiplied by the column
    // count: rows 1:3 of column 2 with 5 columns give 7, 12, 17.
    return {rows.First * m.Cols() + c, rows.Step * m.Cols(), rows.Count};
}

// Out (Rows x Cols) := the positions p of m.
void GatherInto(TRix& m, const TIndexPositions& p, TRix& Out, int Rows, int Cols) {
    // Gather delivers a flat vector, so the elements pass through a pooled one and are then laid
    // into the shaped result. An empty piece keeps its shape, such as 1 x 0.
    TPooled<TVec> values;
    Gather(m, p, *values);
    Out.Size(Rows, Cols, m.Complex());
    if (p.Count > 0) Out.Copy(*values, 0, 0, int(p.Count));
}

void SelectElement2(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    const int32_t r = IndexOf(*E.Args[1]), c = IndexOf(*E.Args[2]);
    // Each coordinate is tested by itself, since the combined position would hide an error: with 5
    // columns, (0,5) would land on (1,0).
    if (r < 0 || r > m.Rows() - 1 || c < 0 || c > m.Cols() - 1)
        throw EKorvaneRangeError(Printf("Matrix element (%d,%d) out of range [0..%d][0..%d]", r, c, m.Rows() - 1,
                                        m.Cols() - 1));
    ElementInto(E.Res, m, r * m.Cols() + c);
}

// A row piece (AlongRow: a 1 x n matrix from row r) or a column piece (n x 1 from
// column c) of m.
void SelectPiece(TExprRec& E, bool AlongRow) {
    // One body serves both directions: the names and extents below swap roles, with "fixed" for
    // the single index and "range" for the other argument.
    TRix& m = *E.Args[0]->MatrixValue();
    const char* fixedName = AlongRow ? "Row" : "Column";
    const char* fixedCount = AlongRow ? "row" : "column";
    const char* rangeName = AlongRow ? "Column" : "Row";
    const char* rangeCount = AlongRow ? "column" : "row";
    const int fixedExtent = AlongRow ? m.Rows() : m.Cols();
    const int rangeExtent = AlongRow ? m.Cols() : m.Rows();
    const int32_t k = IndexOf(*E.Args[AlongRow ? 1 : 2]);
    if (k > fixedExtent - 1)
        throw EKorvaneRangeError(Printf("%s index exceeds %s count %d > %d", fixedName, fixedCount, k, fixedExtent));
    if (k < 0) throw EKorvaneRangeError(Printf("%s index is less than zero:  %d < 0", fixedName, k));
    // Positions are relative to the row or column and are checked against its extent before they
    // become row-order positions; a check on the whole matrix would let a piece run into the next
    // row. Stepped ranges are accepted here.
    const TIndexPositions p = SelectedPositions(*E.Args[AlongRow ? 2 : 1], rangeExtent);
    if (p.Count > 0 && p.Lowest() < 0)
        throw EKorvaneRangeError(Printf("%s index is less than zero:  %d < 0", rangeName, Offender(p)));
    if (!p.Inside(rangeExtent))
        throw EKorvaneRangeError(
            Printf("Index range exceeds %s count %d + %lld > %d", rangeCount, int(p.Lowest()), CountOf(p), rangeExtent));
    // Columns 0:2:4 of row 1 in a matrix with 5 columns become positions 5, 7, 9 and a 1 x 3
    // result.
    if (AlongRow)
        GatherInto(m, RowPiece(m, k, p), *E.Res.MatrixValue(), 1, int(p.Count));
    else
        GatherInto(m, ColumnPiece(m, k, p), *E.Res.MatrixValue(), int(p.Count), 1);
}

void SelectRowPiece(TExprRec& E) { SelectPiece(E, true); }
void SelectColumnPiece(TExprRec& E) { SelectPiece(E, false); }

void SelectBlock(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    // A block is copied as one rectangle, which has no room for a step, so both ranges must be
    // start:stop.
    if (RangeOf(*E.Args[1]).size() != 2 || RangeOf(*E.Args[2]).size() != 2)
        RaiseKorvaneError("colon: range x:y:z not supported on matrices");
    const TIndexPositions rows = SelectedPositions(*E.Args[1], m.Rows());
    const TIndexPositions cols = SelectedPositions(*E.Args[2], m.Cols());
    if (!rows.Inside(m.Rows()))
        throw EKorvaneRangeError(
            Printf("Index range exceeds row count %d + %lld > %d", int(rows.First), (long long)rows.Count, m.Rows()));
    if (!cols.Inside(m.Cols()))
        throw EKorvaneRangeError(
            Printf("Index range exceeds column count %d + %lld > %d", int(cols.First), (long long)cols.Count, m.Cols()));
    TRix& out = *E.Res.MatrixValue();
    out.Size(int(rows.Count), int(cols.Count), m.Complex());
    // An empty range in either direction leaves a result with the right dimensions and no elements
    // to copy.
    if (rows.Count > 0 && cols.Count > 0)
        out.Copy(m, int(rows.First), int(cols.First), 0, 0, int(rows.Count), int(cols.Count), false);
}

// ===== assign(dst, index, src) ==============================================================

// The result of every assignment: a reference to the object written.
void AnswerDestination(TExprRec& E) {
    // Called last by the assignment variants, once the write has succeeded. The dispatchers let
    // through just vectors and matrices as destinations, so the else branch can take a matrix for
    // granted.
    TValueRec& dst = *E.Args[0];
    if (dst.ValueType() == vtVectorValue)
        E.Res.DefineVector(*dst.VectorValue());
    else
        E.Res.DefineMatrix(*dst.MatrixValue());
}

// dst(index) := src over the positions of a range; Kind names the object in messages.
void AssignRangeOf(TExprRec& E, TKorvane& Dst, const char* Kind) {
    TValueRec& index = *E.Args[1];
    TValueRec& src = *E.Args[2];
    const std::vector<int32_t>& r = RangeOf(index);
    const int64_t length = Dst.Length();
    // Run before each write below, so a range that fails leaves the destination as it was.
    auto check = [&](const TIndexPositions& p) {
        if (!p.Inside(length))
            throw ERixParseError(Printf("Destination %s range exceeded: %d + %lld > %d", Kind, int(p.Lowest()), CountOf(p),
                                        int(length)));
    };
    if (IsScalar(src.ValueType())) {
        // Vectors fill the positions a selection would read; matrices walk from the start.
        TIndexPositions p;
        // The two stepped forms differ when the step leads away from the stop: 7:2:1 fills 1, 3,
        // 5, 7 in a vector, but asks for 7, 9, 11, 13 in a matrix.
        if (r.size() == 2)
            p = ResolveRange(r[0], r[1], length);
        else
            p = dynamic_cast<TVec*>(&Dst) ? SelectStepPositions(r[0], r[1], r[2]) : WalkStepPositions(r[0], r[1], r[2]);
        check(p);
        FillWith(Dst, p, src);
    } else if (src.ValueType() == vtVectorValue) {
        TVec& from = *src.VectorValue();
        if (r.size() == 2) {
            // The source's length, not the destination's, gives 0:-1 its meaning: three elements
            // assigned to 0:-1 of a vector of ten go to positions 0, 1, 2.
            const TIndexPositions p = ResolveRange(r[0], r[1], from.Length());
            if (p.Count != from.Length()) RaiseKorvaneError("assign: length(range) <> length(src))");
            check(p);
            Scatter(Dst, p, from);
        } else {
            // The source's elements go to the range's positions from its start, as many
            // as the source holds; a longer source would run past the positions checked.
            const TIndexPositions p = WalkStepPositions(r[0], r[1], r[2]);
            // The whole range has to fit the destination, even where a short source would fill
            // just part of it.
            check(p);
            if (from.Length() > p.Count) RaiseKorvaneError("assign: length(range) <> length(src))");
            // Two elements assigned to 0:2:8 are written to positions 0 and 2; the remaining
            // positions 4, 6 and 8 keep their values.
            Scatter(Dst, {p.First, p.Step, from.Length()}, from);
        }
    } else {
        RaiseIndexTypes(E);
    }
    AnswerDestination(E);
}

template <class TObject>
void AssignElementOf(TExprRec& E, TObject& Dst, const char* Message) {
    TValueRec& src = *E.Args[2];
    if (!IsScalar(src.ValueType())) RaiseIndexTypes(E);
    const int32_t i = IndexOf(*E.Args[1]);
    if (i < 0 || i >= Dst.Length()) throw ERixParseError(Printf(Message, i, Dst.Length()));
    // A single position goes through the same fill as a range, so a complex scalar widens a real
    // destination here too.
    FillWith(Dst, {i, 1, 1}, src);
    AnswerDestination(E);
}

void AssignVectorElement(TExprRec& E) {
    AssignElementOf(E, *E.Args[0]->VectorValue(), VectorIndexMessage);
}
void AssignMatrixElement(TExprRec& E) {
    AssignElementOf(E, *E.Args[0]->MatrixValue(), MatrixIndexMessage);
}
void AssignVectorRange(TExprRec& E) { AssignRangeOf(E, *E.Args[0]->VectorValue(), "vector"); }
void AssignMatrixRange(TExprRec& E) { AssignRangeOf(E, *E.Args[0]->MatrixValue(), "matrix"); }

// m := src where the mask is positive (a vector mask's entries rounded, a pattern's values
// as they are): a scalar, or From's element at the same position (From holding m's
// element count: src's data, or a block of it).
void MaskedWrite(TRix& m, const TKorvane& Mask, bool Pattern, TValueRec& src, const TKorvane* From = nullptr) {
    // Works in two steps: collect one value for each marked position, packed together, then
    // scatter them to those positions. With mask 0, 1, 1 and source 7, 8, 9 the packed values are
    // 8, 9, written to positions 1 and 2.
    TPooled<TVecInt> keep;
    if (Pattern)
        BuildPatternMask(Mask, *keep);
    else
        BuildMask(Mask, *keep, Positive);
    TPooled<TVec> values;
    if (IsScalar(src.ValueType())) {
        // Done before the values are sized, so that they take on m's new complex flag.
        if (src.ValueType() == vtComplexValue && !m.Complex()) m.ExtendToComplex(true);
        int count = 0;
        for (int i = 0; i < keep->Length(); ++i) count += keep->IValues()[i];
        values->Size(count, m.Complex());
        if (src.ValueType() == vtComplexValue)
            values->SetVal(src.ComplexValue());
        else
            values->SetVal(TSample(src.DoubleValue()));
    } else {
        // The packed values are a separate copy, so the source may be m itself.
        values->GatherByMask(From ? *From : Data(src), &*keep);
        // Covers real values for a complex m. The opposite case does not arrive here, because both
        // callers refuse a complex vector or matrix source for a real m.
        if (m.Complex() && !values->Complex()) values->ExtendToComplex(true);
    }
    m.ScatterByMask(*values, *keep, false);
}

// The mask has one entry per element of m in row order, unlike the mask in SelectMatrixRows, which
// has one per row.
void AssignByVectorMask(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TVec& mask = *E.Args[1]->VectorValue();
    TValueRec& src = *E.Args[2];
    if (src.ValueType() == vtMatrixValue)
        RaiseKorvaneError(std::string("assign: Cant assign ") + TypeNames[src.ValueType()] + " to matrix range!");
    if (mask.Length() != m.Length()) RaiseKorvaneError("assign: (length(range) <> length(dst))");
    if (src.ValueType() == vtVectorValue) {
        if (src.VectorValue()->Length() != m.Length()) RaiseKorvaneError("assign: (length(range) <> length(src))");
        // A vector source must match m's complex flag in both directions, while a complex scalar
        // is allowed to widen m.
        if (src.VectorValue()->Complex() != m.Complex())
            RaiseKorvaneError("assign: (iscomplex(src) <> iscomplex(dst))");
    }
    MaskedWrite(m, mask, false, src);
    AnswerDestination(E);
}

void AssignByMatrixPattern(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TRix& mask = *E.Args[1]->MatrixValue();
    TValueRec& src = *E.Args[2];
    if (src.ValueType() == vtVectorValue)
        RaiseKorvaneError(std::string("assign: Cant assign ") + TypeNames[src.ValueType()] + " to matrix pattern!");
    if (mask.Rows() != m.Rows()) RaiseKorvaneError("assign: (rows(range) <> rows(dst))");
    if (mask.Cols() != m.Cols()) RaiseKorvaneError("assign: (cols(range) <> cols(dst))");
    // BuildPatternMask reads the real values of the pattern, so a complex one cannot be used.
    if (mask.Complex()) RaiseKorvaneError("assign: iscomplex(range) is true!");
    // Vectors were refused above and DispatchAssign lets through arithmetic kinds alone, so what
    // is left besides a matrix is a scalar.
    if (src.ValueType() != vtMatrixValue) {
        MaskedWrite(m, mask, true, src);
        return AnswerDestination(E);
    }
    // Each position takes the source's element at the same row and column; a source
    // with fewer rows or columns has no element at some of them.
    TRix& from = *src.MatrixValue();
    // A real source for a complex m is accepted and widened in MaskedWrite; the reverse is refused
    // instead of widening m.
    if (from.Complex() && !m.Complex()) RaiseKorvaneError("assign: iscomplex(source) <> iscomplex(destination)");
    if (from.Rows() < m.Rows() || from.Cols() < m.Cols()) RaiseKorvaneError("assign: (length(range) <> length(src))");
    if (from.Rows() == m.Rows() && from.Cols() == m.Cols()) {
        MaskedWrite(m, mask, true, src);
    } else {
        // A larger source is cut to m's shape first, because the mask pairs elements by row-order
        // position. With 3 columns in m and 4 in the source, position 3 is (1,0) in one and (0,3)
        // in the other.
        TPooled<TRix> block;
        block->Size(m.Rows(), m.Cols(), from.Complex());
        if (m.Length() > 0) block->Copy(from, 0, 0, 0, 0, m.Rows(), m.Cols(), false);
        MaskedWrite(m, mask, true, src, &*block);
    }
    AnswerDestination(E);
}

// ===== assign(m, rows, cols, src) ===========================================================

const char* const TypeNotSupported = "assign: type not support";
const char* const NoStepRanges = "assign: matrix range x:y:z not supported";

// Takes 64 bits so that the end of a range is tested before it is narrowed to int.
void CheckRow(const TRix& m, int64_t r) {
    if (r < 0 || r > m.Rows() - 1)
        throw EKorvaneRangeError(Printf("Matrix row %d out of range [0..%d]", int(r), m.Rows() - 1));
}
void CheckColumn(const TRix& m, int64_t c) {
    if (c < 0 || c > m.Cols() - 1)
        throw EKorvaneRangeError(Printf("Matrix column %d out of range [0..%d]", int(c), m.Cols() - 1));
}

void AssignElement2(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TValueRec& src = *E.Args[3];
    const int32_t r = IndexOf(*E.Args[1]), c = IndexOf(*E.Args[2]);
    if (r < 0 || r > m.Rows() - 1 || c < 0 || c > m.Cols() - 1)
        throw EKorvaneRangeError(Printf("Matrix element (%d,%d) out of range [0..%d][0..%d]", r, c, m.Rows() - 1,
                                        m.Cols() - 1));
    if (!IsScalar(src.ValueType())) RaiseKorvaneError(TypeNotSupported);
    // The row-order position is formed after both coordinates have passed, and the write is a fill
    // of one position, which also widens m for a complex scalar.
    FillWith(m, {int64_t(r) * m.Cols() + c, 1, 1}, src);
    AnswerDestination(E);
}

// A row piece (AlongRow) or a column piece of m := src.
void AssignPiece(TExprRec& E, bool AlongRow) {
    TRix& m = *E.Args[0]->MatrixValue();
    TValueRec& fixed = *E.Args[AlongRow ? 1 : 2];
    TValueRec& range = *E.Args[AlongRow ? 2 : 1];
    TValueRec& src = *E.Args[3];
    const int32_t k = IndexOf(fixed);
    if (AlongRow)
        CheckRow(m, k);
    else
        CheckColumn(m, k);
    const std::vector<int32_t>& r = RangeOf(range);
    // Unlike SelectPiece, which reads stepped ranges, the writing side takes start:stop alone.
    if (r.size() != 2) RaiseKorvaneError(NoStepRanges);
    const int extent = AlongRow ? m.Cols() : m.Rows();
    const TIndexPositions p = ResolveRange(r[0], r[1], extent);
    if (!p.Inside(extent))
        throw ERixParseError(Printf("Destination matrix %s range exceeded: %d + %lld > %d",
                                    AlongRow ? "column" : "row", int(p.First), (long long)p.Count, extent));
    // The checks above are made within the row or column; from here on the piece is a run of
    // row-order positions with step 1 for a row and step Cols for a column.
    const TIndexPositions at = AlongRow ? RowPiece(m, k, p) : ColumnPiece(m, k, p);
    switch (src.ValueType()) {
        case vtDoubleValue:
        case vtComplexValue: FillWith(m, at, src); break;
        case vtVectorValue:
            // A vector has no orientation, so its length alone decides and it can fill a row or a
            // column.
            if (src.VectorValue()->Length() != p.Count) RaiseKorvaneError("assign: matrix dimensions do not match!");
            Scatter(m, at, *src.VectorValue());
            break;
        case vtMatrixValue: {
            TRix& from = *src.MatrixValue();
            // A matrix must have the shape of the piece: 1 x n for a row, n x 1 for a column.
            // Nothing is transposed, so a 1 x 3 matrix cannot fill three rows of a column.
            const bool fits = AlongRow ? from.Rows() == 1 && from.Cols() == p.Count
                                       : from.Cols() == 1 && from.Rows() == p.Count;
            if (!fits) RaiseKorvaneError("assign: matrix dimensions must match");
            Scatter(m, at, from);
            break;
        }
        default: RaiseKorvaneError(TypeNotSupported);
    }
    AnswerDestination(E);
}

void AssignRowPiece(TExprRec& E) { AssignPiece(E, true); }
void AssignColumnPiece(TExprRec& E) { AssignPiece(E, false); }

void AssignBlock(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TValueRec& src = *E.Args[3];
    const std::vector<int32_t>& rr = RangeOf(*E.Args[1]);
    const std::vector<int32_t>& cr = RangeOf(*E.Args[2]);
    if (rr.size() != 2 || cr.size() != 2) RaiseKorvaneError(NoStepRanges);
    const TIndexPositions rows = ResolveRange(rr[0], rr[1], m.Rows());
    const TIndexPositions cols = ResolveRange(cr[0], cr[1], m.Cols());
    if (rows.Count > 0) CheckRow(m, rows.Last());
    if (cols.Count > 0) CheckColumn(m, cols.Last());
    switch (src.ValueType()) {
        case vtDoubleValue:
        case vtComplexValue:
            // Widening ahead of the loop makes the outcome the same for an empty block, where no
            // row would do it.
            if (src.ValueType() == vtComplexValue && !m.Complex()) m.ExtendToComplex(true);
            // The rows of a block do not adjoin in storage unless it spans all columns, so each
            // row is filled as a piece of its own.
            for (int64_t r = rows.First; r < rows.First + rows.Count; ++r) FillWith(m, RowPiece(m, int(r), cols), src);
            break;
        case vtVectorValue: {
            TVec& from = *src.VectorValue();
            // A vector fits a block one column wide or one row high. A 1 x 1 block with a single
            // element takes the first branch; either would write the same position.
            if (cols.Count == 1 && rows.Count == from.Length())
                Scatter(m, ColumnPiece(m, int(cols.First), rows), from);
            else if (rows.Count == 1 && cols.Count == from.Length())
                Scatter(m, RowPiece(m, int(rows.First), cols), from);
            else
                RaiseKorvaneError("assign: matrix dimensions must match");
            break;
        }
        case vtMatrixValue: {
            TRix& from = *src.MatrixValue();
            if (from.Rows() != rows.Count || from.Cols() != cols.Count)
                RaiseKorvaneError("assign: matrix dimensions do not match!");
            if (from.Complex() && !m.Complex()) m.ExtendToComplex(true);
            if (rows.Count == 0 || cols.Count == 0) break;
            // After the widening above, the flags can differ in one way: a real source for a
            // complex m. The pooled copy carries m's flag, so the block copy works on matching
            // data, and it also separates source from destination when both are the same matrix.
            if (&from == &m || from.Complex() != m.Complex()) {
                TPooled<TRix> copy;
                copy->Size(from.Rows(), from.Cols(), m.Complex());
                copy->Copy(from, 0, 0, from.Length());
                m.Copy(*copy, 0, 0, int(rows.First), int(cols.First), int(rows.Count), int(cols.Count), false);
            } else {
                m.Copy(from, 0, 0, int(rows.First), int(cols.First), int(rows.Count), int(cols.Count), false);
            }
            break;
        }
        default: RaiseKorvaneError(TypeNotSupported);
    }
    AnswerDestination(E);
}

}  // namespace

// ===== Bodies ===============================================================================

void Colon(TExprRec& E) {
    // Collects two or three numbers into a range. In i:j:k the inner operator has already produced
    // a range, whose numbers are unpacked here: 0:2 followed by 8 gives 0, 2, 8, that is start 0,
    // step 2, stop 8.
    double numbers[3];
    int n = 0;
    auto add = [&](double x) {
        // The buffer holds three numbers, so a fourth, as from 1:2:3:4, is refused before it is
        // stored.
        if (n == 3) throw ERixParseError("Colon operator can only be paired twice i:j:k");
        numbers[n++] = x;
    };
    // A bare ":" becomes 0:-1, the form that ResolveRange reads as the whole extent.
    if (E.ArgCount == 0) {
        add(0);
        add(-1);
    }
    for (int k = 0; k < E.ArgCount; ++k) {
        TValueRec& v = *E.Args[size_t(k)];
        if (v.ValueType() == vtDoubleValue) {
            add(v.DoubleValue());
        } else if (v.ValueType() == vtVectorValue && v.SilentRange()) {
            // An ordinary vector is refused; just one marked as a range by an earlier colon is
            // unpacked into its numbers.
            const TVec& held = *v.HeldVector();
            for (int i = 0; i < held.Length(); ++i) add(held[i]);
        } else {
            throw ERixParseError("Colon operator: indices must be integer!");
        }
    }
    E.Res.DefineRange();
    TVec& out = *E.Res.HeldVector();
    out.Size(n, false);
    for (int i = 0; i < n; ++i) out[i] = TSample(numbers[i]);
}

void DispatchSelect(TExprRec& E) {
    if (E.ArgCount < 2) throw ERixParseError("Syntax error: function or operand has too few arguments");
    TValueRec& x = *E.Args[0];
    TValueRec& index = *E.Args[1];
    // Must come before the kind is read: Colon leaves its result as a marked vector, which would
    // otherwise be taken for a selection mask.
    index.PromoteRange();
    const TValueType ik = index.ValueType();
    if (x.ValueType() == vtVectorValue) {
        switch (ik) {
            // The element variants answer a real or a complex number, so they watch argument 0;
            // the other selections pass the complex flag on inside their vector or matrix result.
            case vtDoubleValue: return Bind(E, ElementKind(x), SelectVectorElement, 0x1);
            case vtRangeValue: return Bind(E, vtVectorValue, SelectVectorRange);
            case vtVectorValue: return Bind(E, vtVectorValue, SelectVectorMask);
            default: break;
        }
    } else if (x.ValueType() == vtMatrixValue) {
        switch (ik) {
            case vtDoubleValue: return Bind(E, ElementKind(x), SelectMatrixElement, 0x1);
            case vtRangeValue: return Bind(E, vtVectorValue, SelectMatrixRange);
            case vtVectorValue: return Bind(E, vtMatrixValue, SelectMatrixRows);
            case vtMatrixValue: return Bind(E, vtVectorValue, SelectMatrixMask);
            default: break;
        }
    }
    // Reached by each unsupported pairing, such as a matrix index on a vector, as those cases
    // break out of the switches.
    RaiseIndexTypes(E);
}

void DispatchSelect2(TExprRec& E) {
    if (E.ArgCount < 3) throw ERixParseError("Syntax error: function or operand has too few arguments");
    TValueRec& m = *E.Args[0];
    E.Args[1]->PromoteRange();
    E.Args[2]->PromoteRange();
    const TValueType rk = E.Args[1]->ValueType(), ck = E.Args[2]->ValueType();
    if (m.ValueType() == vtMatrixValue) {
        // One index and one range give a one-row or one-column matrix, not a vector; two ranges
        // give a block.
        if (rk == vtDoubleValue && ck == vtDoubleValue) return Bind(E, ElementKind(m), SelectElement2, 0x1);
        if (rk == vtDoubleValue && ck == vtRangeValue) return Bind(E, vtMatrixValue, SelectRowPiece);
        if (rk == vtRangeValue && ck == vtDoubleValue) return Bind(E, vtMatrixValue, SelectColumnPiece);
        if (rk == vtRangeValue && ck == vtRangeValue) return Bind(E, vtMatrixValue, SelectBlock);
    }
    RaiseIndexTypes(E);
}

void DispatchAssign(TExprRec& E) {
    if (E.ArgCount < 3) throw ERixParseError("Syntax error: function or operand has too few arguments");
    TValueRec& dst = *E.Args[0];
    TValueRec& index = *E.Args[1];
    index.PromoteRange();
    // A range on the source side is meant as data, not as positions, so it is promoted differently
    // from the index.
    E.Args[2]->PromoteRangeToVector();
    if (!IsArithmetic(E.Args[2]->ValueType())) RaiseIndexTypes(E);
    // Stays null for a pairing that has no variant, which is reported below before anything is
    // bound.
    TExprFunc variant = nullptr;
    const TValueType ik = index.ValueType();
    if (dst.ValueType() == vtVectorValue) {
        if (ik == vtDoubleValue) variant = AssignVectorElement;
        if (ik == vtRangeValue) variant = AssignVectorRange;
    } else if (dst.ValueType() == vtMatrixValue) {
        if (ik == vtDoubleValue) variant = AssignMatrixElement;
        if (ik == vtRangeValue) variant = AssignMatrixRange;
        if (ik == vtVectorValue) variant = AssignByVectorMask;
        if (ik == vtMatrixValue) variant = AssignByMatrixPattern;
    }
    if (!variant) RaiseIndexTypes(E);
    // No result is prepared, unlike in Bind, because the variants define it themselves through
    // AnswerDestination.
    E.BindVariant(variant);
    variant(E);
}

// The kind of the source is not tested here; the variants do that and raise their own message for
// one they cannot store.
void DispatchAssign2(TExprRec& E) {
    if (E.ArgCount < 4) throw ERixParseError("Syntax error: function or operand has too few arguments");
    E.Args[1]->PromoteRange();
    E.Args[2]->PromoteRange();
    E.Args[3]->PromoteRangeToVector();
    const TValueType rk = E.Args[1]->ValueType(), ck = E.Args[2]->ValueType();
    TExprFunc variant = nullptr;
    if (E.Args[0]->ValueType() == vtMatrixValue) {
        if (rk == vtDoubleValue && ck == vtDoubleValue) variant = AssignElement2;
        if (rk == vtDoubleValue && ck == vtRangeValue) variant = AssignRowPiece;
        if (rk == vtRangeValue && ck == vtDoubleValue) variant = AssignColumnPiece;
        if (rk == vtRangeValue && ck == vtRangeValue) variant = AssignBlock;
    }
    if (!variant) RaiseIndexTypes(E);
    E.BindVariant(variant);
    variant(E);
}

// "select" and "assign" are each defined twice and told apart by argument count, with a dispatcher
// for one index and another for two.
void RegisterRangeWords(TRixExpression& Engine) {
    Engine.DefineFunction("select", DispatchSelect, 2,
                          "select(vector, range): returns a view of vector from [Index1,...,Index2]");
    Engine.DefineFunction("select", DispatchSelect2, 3,
                          "select(matrix, range1,range2): returns a copy of submatrix defined with upper left and "
                          "lower right edge.");
    Engine.DefineFunction("assign", DispatchAssign, 3, "assign(Dst, Range, Src): assign Src to Dst(Range)");
    Engine.DefineFunction("assign", DispatchAssign2, 4,
                          "assign(Dst, Range1, Range2, Src): assign Src to Dst(Range1, Range2)");
    Engine.DefineOperator(":", Colon, 2, 90, ": : value range operator");
    TExprWordList& words = Engine.WordList();
    int index = 0;
    // Marks argument 0 of both forms as written, which is what WrittenLater looks for. Without it,
    // a selection made earlier in the chain would stay a view on a vector that an assignment then
    // changes. The lookup has to follow the definitions above.
    if (words.Find("assign", index)) {
        words[index]->SetWrittenArgs(3, 0x1);
        words[index]->SetWrittenArgs(4, 0x1);
    }
}
