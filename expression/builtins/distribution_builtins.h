// The probability-distribution built-ins: the density (names ending in PDF), the
// distribution function (CDF) and its inverse (CDFInv) of 39 distributions, evaluated by
// the numeric library at a point given as a real scalar, a vector or a matrix, for real
// scalar parameters.
//
// All of them run one body driven by a table row per name: the library's scalar routine,
// its vector form (or none: the body then loops over the elements), and the message that
// refuses a parameter which is not a real scalar. Integer parameters, and the point of the
// discrete distributions, are rounded with halves to even. The result has the point's
// kind and shape. A point holding complex data is refused with the library's
// " X.Complex = true " (" P.Complex = true " for the inverses) before anything is computed.
#pragma once

#include <string>
#include <vector>

class TRixExpression;

void RegisterDistributionBuiltIns(TRixExpression& Engine);

// The names with their registered argument counts, in registration order.
struct TBuiltInName {
    std::string Name;
    int ArgCount;
};
std::vector<TBuiltInName> DistributionBuiltInNames();
