// The conditional and the logical operators of the expression language: "if"(a, b, c),
// "and", "or", "xor" and "not". A number is true when it is greater than zero or NaN;
// the results are the doubles 1 and 0 (or real vectors and matrices of them).
#pragma once

class TRixExpression;

void RegisterLogicalBuiltIns(TRixExpression& Engine);
