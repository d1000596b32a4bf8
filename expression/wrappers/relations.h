// The ordering tests behind the relational operators of the wrappers: a relation
// between a container and a second operand holds when it holds for every element pair
// (every element against a scalar), and holds for an empty container.
//
// Floating containers (vectors and matrices alike; only the element counts must agree,
// else EKorvaneException "ALeft.Length <> ARight.Length"): elements are read from the
// current range of each object. A pair of real values compares as numbers; a pair with
// a NaN is unordered and counts as below: it satisfies < and <= and fails > and >=. When
// either side of a pair is complex (a complex container or a TCplx operand) the pair follows the complex order of the numeric core
// (IsGreater and its kin: squared magnitude, then phase), a real value x counting as
// (x, 0).
//
// Integer vectors: the lengths must agree ("ALeft.Length <> ARight.Length"), then the
// precisions ("a.IntPrecision <> b.IntPrecsion"), both tested before any element is
// read; elements are read in their storage width (8-bit ones unsigned, 0 .. 255).
#pragma once

#include "numeric/core/korvane.h"

class TVecInt;

#define WAVEMIRE_RELATION_TESTS(Name)                    \
    bool Name(const TKorvane& ALeft, const TKorvane& ARight); \
    bool Name(const TKorvane& ALeft, double ARight);       \
    bool Name(double ALeft, const TKorvane& ARight);       \
    bool Name(const TKorvane& ALeft, const TCplx& ARight); \
    bool Name(const TCplx& ALeft, const TKorvane& ARight); \
    bool Name(const TVecInt& ALeft, const TVecInt& ARight); \
    bool Name(const TVecInt& ALeft, int ARight);           \
    bool Name(int ALeft, const TVecInt& ARight)

WAVEMIRE_RELATION_TESTS(AllGreater);
WAVEMIRE_RELATION_TESTS(AllGreaterOrEqual);
WAVEMIRE_RELATION_TESTS(AllLess);
WAVEMIRE_RELATION_TESTS(AllLessOrEqual);
#undef WAVEMIRE_RELATION_TESTS
