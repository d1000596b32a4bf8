// The forms of the element-wise arithmetic of TKorvane, shared by the families of
// korvane_arith.cpp and korvane_divide.cpp: the operand checks with each family's
// messages, the sizing of Self, the turn of a real Self complex, and the choice of the
// kernel by the kinds of the operands (real or complex).
#pragma once

#include "numeric/core/korvane.h"

namespace korvane_arith {

// Vector operations: Self := A op B.
enum class TOp { Add, Sub, Mul, Div };

// a op b over n elements, into dst (complex when either operand is). Sub gives a − b,
// Div a / b; a real operand mixed with a complex one acts as (x, 0) except that Mul and
// Div (complex by real) scale both parts.
void Combine(TOp Op, const TSample* a, const TSample* b, TSample* dst, int n);
void Combine(TOp Op, const TCplx* a, const TCplx* b, TCplx* dst, int n);
void Combine(TOp Op, const TCplx* a, const TSample* b, TCplx* dst, int n);
void Combine(TOp Op, const TSample* a, const TCplx* b, TCplx* dst, int n);

// Messages of Op(Vec): Vec is Self, lengths differ, and which is tested first.
struct TInPlaceChecks {
    const char* Alias;
    const char* Length;
    bool LengthFirst;
};
// Messages of Op(Vec1, Vec2): lengths differ (tested first), Self is an operand.
struct TPairChecks {
    const char* Lengths;
    const char* Alias;
};

// Self := Self op Vec.
TKorvane& VecInPlace(TKorvane& Self, const TKorvane& Vec, TOp Op, const TInPlaceChecks& Checks);
// Self := A op B, Self sized like A when A is a matrix, otherwise like B.
TKorvane& VecPair(TKorvane& Self, const TKorvane& A, const TKorvane& B, TOp Op, const TPairChecks& Checks);
// Self[Index+k] := Self[Index+k] op Vec[VecIndex+k].
TKorvane& VecRange(TKorvane& Self, const TKorvane& Vec, int VecIndex, int Index, int Len, TOp Op);
// Self[Index+k] := A[AIndex+k] op B[BIndex+k].
TKorvane& VecPairRange(TKorvane& Self, const TKorvane& A, const TKorvane& B, int AIndex, int BIndex, int Index,
                       int Len, TOp Op);

// Operations with a value v: x + v, x · v, v − x, v / x.
enum class TValueOp { Add, Mul, SubFrom, DivideBy };

TKorvane& ValueInPlace(TKorvane& Self, TSample Value, TValueOp Op);
TKorvane& ValueInPlace(TKorvane& Self, const TCplx& Value, TValueOp Op);
TKorvane& ValueRange(TKorvane& Self, TSample Value, int Index, int Len, TValueOp Op);
TKorvane& ValueRange(TKorvane& Self, const TCplx& Value, int Index, int Len, TValueOp Op);
// Self := Vec op Value, sized like Vec; Alias is the message for Vec = Self.
TKorvane& ValueFromVec(TKorvane& Self, const TKorvane& Vec, TSample Value, TValueOp Op, const char* Alias);
TKorvane& ValueFromVec(TKorvane& Self, const TKorvane& Vec, const TCplx& Value, TValueOp Op, const char* Alias);
TKorvane& ValueFromVecRange(TKorvane& Self, const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len,
                            TValueOp Op);
TKorvane& ValueFromVecRange(TKorvane& Self, const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index,
                            int Len, TValueOp Op);

}  // namespace korvane_arith
