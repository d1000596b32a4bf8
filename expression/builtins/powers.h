// Powers, roots and the two-argument arc tangent of the expression language: "power"
// (also "pow" and the operator "^"), "intpower" (also "intpow" and "^@"), "root",
// "pythag" and "arctan2". A real base stays real: a negative double base has no real power but the
// integer one. Vector and matrix cases are whole-array calls of the numeric core.
#pragma once

class TRixExpression;

void RegisterPowerFunctions(TRixExpression& Engine);
