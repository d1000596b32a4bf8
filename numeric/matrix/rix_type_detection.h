// Type detection for the products, whose operands are read-only to them otherwise.
#pragma once

#include "numeric/matrix/rix.h"

// A.DetectRixType(False): the type of A, with A's TriangleForm set as the detection sets
// it (an operand's AutoRixType asks for both).
TRixType DetectOperandType(const TRix& A);
