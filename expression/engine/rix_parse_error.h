// The exception class of the expression language. Every message of the compiler, the
// evaluator and the built-ins is raised with it unless a numeric routine raises its own.
#pragma once

#include "numeric/core/errors.h"

WAVEMIRE_EXCEPTION(ERixParseError, EKorvaneException);
