/*
 * Throws the library's exceptions with their message texts, so that argument checks elsewhere need
 * only a test and a call. Nothing is tested here: the caller has already found the fault, and
 * control never comes back to it. Alias faults become EKorvaneInvalidArgument and range faults
 * EKorvaneRangeError, so a handler for one does not catch the other.
 */
#include "numeric/core/errors.h"

void RaiseKorvaneError(const std::string& Msg) { throw EKorvaneException(Msg); }

void RaiseInvalidArgument(const char* Msg) { throw EKorvaneInvalidArgument(Msg); }

void RaiseInvalidX() { throw EKorvaneInvalidArgument("Invalid params: X is equal to Self"); }

void RaiseInvalidX1X2() { throw EKorvaneInvalidArgument("Invalid params: X1 or X2 is equal to Self"); }

// For xIndex 8, Len 5 and XLength 10 the text ends "xIndex: 8, Len: 5,X.Length: 10", with no space
// after the last comma.
void RaiseXRangeError(int xIndex, int Len, int XLength) {
    throw EKorvaneRangeError("X params out of range: xIndex: " + std::to_string(xIndex) + ", Len: " +
                             std::to_string(Len) + ",X.Length: " + std::to_string(XLength));
}

void RaiseXRangeError2(int xIndex, int Len, int XLength) {
    throw EKorvaneRangeError("X params out of range: XIndex: " + std::to_string(xIndex) + ", Len: " +
                             std::to_string(Len) + ",Length: " + std::to_string(XLength));
}

void RaiseX1RangeError(int Index, int Len, int Length) {
    throw EKorvaneRangeError("X1 params out of range: Index: " + std::to_string(Index) + ", Len: " +
                             std::to_string(Len) + ",Length: " + std::to_string(Length));
}

void RaiseX2RangeError(int Index, int Len, int Length) {
    throw EKorvaneRangeError("X2 params out of range: Index: " + std::to_string(Index) + ", Len: " +
                             std::to_string(Len) + ",Length: " + std::to_string(Length));
}

void RaiseSelfRangeError(int Index, int Len, int Length) {
    throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) + ", Len: " +
                             std::to_string(Len) + ",Length: " + std::to_string(Length));
}
