// The named constants every engine starts with: 22 doubles (pi, ln2, ..., nan, inf) and
// 3 complex numbers (cnan, cinf, i).
#pragma once

class TRixExpression;

void RegisterConstants(TRixExpression& Engine);
