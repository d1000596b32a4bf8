// The special-function built-ins: Binomial, Beta, the incomplete gamma functions
// GammaSer, GammaFrac, IGamma and JGamma, BetaIncomplete, the Dirichlet and Riemann
// functions, the Lerch transcendent and the harmonic numbers, each evaluated by the
// numeric library per scalar or per element.
//
// Each body looks at its argument kinds itself on every evaluation. Vectors and
// matrices pair element by element in storage order and the result takes the shape of
// the reference argument. Integer arguments are rounded with halves to even. Real data
// given to the Dirichlet and zeta functions count as complex numbers with zero imaginary
// parts; complex data given to the real functions are refused.
#pragma once

#include <vector>

#include "expression/builtins/distribution_builtins.h"

class TRixExpression;

void RegisterSpecialFunctions(TRixExpression& Engine);
std::vector<TBuiltInName> SpecialFunctionNames();
