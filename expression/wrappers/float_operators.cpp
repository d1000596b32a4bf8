/*
 * Comparison helpers behind the equality operators: a pair of matrices goes to the matrix's own
 * comparison, and the other forms go to the left object's IsEqual.
 */
#include "expression/wrappers/float_operators.h"

bool ExactEqual(const TKorvane& Left, const TKorvane& Right) {
    if (Left.KorvaneType() == mvTRix && Right.KorvaneType() == mvTRix)
        return static_cast<const TRix&>(Left).Equal(static_cast<const TRix&>(Right), 0);
    // Mixed pairs land here too, where row and column shape plays no part.
    return Left.IsEqual(Right, 0, cmpAbsolute);
}

bool TolerantEqual(const TKorvane& Left, const TKorvane& Right) { return Left.IsEqual(Right); }

bool EqualsScalar(const TKorvane& Left, double Right) { return Left.IsEqual(Right, 0, cmpAbsolute); }

bool EqualsScalar(const TKorvane& Left, const TCplx& Right) { return Left.IsEqual(Right, 0, cmpAbsolute); }
