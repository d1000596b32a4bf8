// The exceptions of the numeric library and the shared raisers of its argument checks.
#pragma once

#include <string>

#include "platform/exceptions.h"

WAVEMIRE_EXCEPTION(EKorvaneException, Exception);
WAVEMIRE_EXCEPTION(EKorvaneRangeError, EKorvaneException);
WAVEMIRE_EXCEPTION(EKorvaneInvalidArgument, EKorvaneException);

// The shared raiser of the library: raises EKorvaneException with Msg.
[[noreturn]] void RaiseKorvaneError(const std::string& Msg);
// Raises EKorvaneInvalidArgument with Msg.
[[noreturn]] void RaiseInvalidArgument(const char* Msg);

// Raisers of the range and alias checks (numbers in decimal, joined as shown).
[[noreturn]] void RaiseInvalidX();                                   // "Invalid params: X is equal to Self"
[[noreturn]] void RaiseInvalidX1X2();                                // "Invalid params: X1 or X2 is equal to Self"
[[noreturn]] void RaiseXRangeError(int xIndex, int Len, int XLength);
// The source range message of ValidateParams2 and the integer-vector checks:
// "X params out of range: XIndex: " xIndex ", Len: " Len ",Length: " XLength.
[[noreturn]] void RaiseXRangeError2(int xIndex, int Len, int XLength);
[[noreturn]] void RaiseX1RangeError(int Index, int Len, int Length);
[[noreturn]] void RaiseX2RangeError(int Index, int Len, int Length);
[[noreturn]] void RaiseSelfRangeError(int Index, int Len, int Length);
