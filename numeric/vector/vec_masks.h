// Searches of vectors and matrices by a comparison operator given as text: a 0/1
// mask, the list of positions, and the split of the elements into those where the
// comparison holds and the others. The gathering form and the merge that undoes a
// split are methods of TVec (FindAndGather, GatherSplit).
//
// Operator texts, compared exactly: "<"; "<=" or "=<"; ">=" or "=>"; ">"; "=" or "==";
// "<>". Any other text raises EKorvaneInvalidArgument "Parameter: <op> not
// recognized!" (after the outputs were sized).
//
// Comparisons of a real element x with a real b (or b[i]):
//   "<", "<="   x < b, x <= b, and also when x or b is NaN
//   ">=", ">"   x >= b, x > b, never with a NaN
//   "="         b NaN: x is NaN; b infinite: x is infinite of either sign (+INF
//               matches -INF); otherwise x = b, and also when x is NaN
//   "<>"        not "="
// When a or b is complex, "<", "<=", ">=", ">" follow the complex order (squared
// magnitude, then phase: IsLess, IsLessOrEqual, IsGreaterOrEqual, IsGreater of
// numeric/math/cplx_math.h) with a real operand taken as x + 0i, and "=" holds for NaN
// elements (a NaN part) against a NaN b (a NaN part), for infinite elements (an
// infinite part) against an infinite b, and otherwise by IsEqual.
//
// Masks and index lists are 32-bit integer vectors. The element-against-element forms
// compare min(a.Length, b.Length) elements and need a.Complex = b.Complex
// ("a.Complex <> b.Complex", EKorvaneInvalidArgument, tested always). The outputs must
// be other objects than the inputs.
#pragma once

#include <string>

#include "numeric/kernels/find.h"
#include "numeric/core/korvane.h"

class TVec;
class TVecInt;

// The comparison named by the operator text; raises for an unknown text.
kernels::Compare CompareOperator(const std::string& op);

// Dst := the mask of a[i] op b over all of a (one entry per element).
TVecInt& FindMask(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b);
TVecInt& FindMask(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b);

// Dst := the positions where a[i] op b (or b[i]) holds, ascending.
TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b);
TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b);
TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, const TKorvane& b);

// Dst := the mask; MaskVec := the elements of a where it holds, NotMaskVec := the
// others, both in order and of a's kind. TVec::GatherSplit with the three rebuilds a.
TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b, TVec& MaskVec,
                      TVec& NotMaskVec);
TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b, TVec& MaskVec,
                      TVec& NotMaskVec);
TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, const TKorvane& b, TVec& MaskVec,
                      TVec& NotMaskVec);
