// The comparison operators ">", "<", ">=", "<=", "==" and "<>". A comparison yields
// numbers: 1 (true) or 0 (false) as a double, or element by element as a real vector or
// matrix. Complex values are ordered by squared magnitude, then phase; equality of
// complex values is exact. A NaN operand (or a complex one with a NaN part) makes every
// comparison false except "<>", which is true.
#pragma once

class TRixExpression;

void RegisterComparisonOperators(TRixExpression& Engine);
