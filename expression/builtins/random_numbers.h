// The random-number built-ins: "random", a uniform value in [-1, 1) from the process-wide
// generator, "randomg", a standard normal value, and "randg"(mu, sigma), a normal value
// of mean mu and standard deviation sigma. They are varying functions: every evaluation
// of their node draws anew (one draw per node, whatever the size of the operands it
// meets).
#pragma once

class TRixExpression;

void RegisterRandomFunctions(TRixExpression& Engine);
