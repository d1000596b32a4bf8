// Integer division, remainders and divisors of the expression language: the operators
// "div" and "mod" and the functions "rem", "gcd" and "lcm". "div", "mod", "gcd" and "lcm"
// round their operands to the nearest integer (halves to even) and take real data only;
// "rem" is the floating-point remainder and takes complex data too.
#pragma once

class TRixExpression;

void RegisterIntegerDivision(TRixExpression& Engine);
