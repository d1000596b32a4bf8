// The arithmetic operators of the expression language and the assignment "=".
//
// "+", "-", "*", "/" follow linear algebra where vectors and matrices meet: v*M is the
// row vector times the matrix, M*v (M of one column) the outer product, M*N the matrix
// product, v/M and M/N right division and M\v, M\N left division (least squares or
// minimum norm). The dotted forms "+.", "-.", "*.", "/." work element by element over
// the storage of both operands and refuse two scalars. Every vector and matrix case is
// one whole-array call of the numeric core.
//
// "=" gives its first argument (a variable) the kind and value of the second: a vector
// or matrix variable keeps its object, also one bound to a caller's vector. It is
// registered as an assignment word (nkAssignment), so that the compiler lets the node of
// the value write the variable directly.
#pragma once

class TRixExpression;

// The ten operators with their precedences.
void RegisterArithmeticOperators(TRixExpression& Engine);
