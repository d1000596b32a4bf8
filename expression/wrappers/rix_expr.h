// The value wrappers Vector and Matrix with their operators, comparisons and scalar
// routines: the header applications include.
#pragma once

#include "expression/wrappers/float_operators.h"
#include "expression/wrappers/matrix.h"
#include "expression/wrappers/scalar_routines.h"
#include "expression/wrappers/vector.h"
