// The structure test of TRix::DetectRixType for code that must leave the matrix as it is
// (the products, whose operands are read-only).
#pragma once

#include "numeric/matrix/rix.h"

// The type DetectRixType(False) finds for A; Form receives the TriangleForm it would set
// (A's own TriangleForm when A is not square). A is not changed.
TRixType DetectedRixType(const TRix& A, TTriangleForm& Form);
