// A small vocabulary for the engine's tests: the names, argument counts and
// precedences of the language's operators and a few functions, with simple bodies
// (element by element over doubles, complex numbers and vectors).
#pragma once

#include <string>

#include "expression/engine/dispatch.h"
#include "expression/engine/rix_expression.h"

// Registers the test vocabulary on an engine made with vcSyntaxOnly.
void RegisterTestWords(TRixExpression& Engine);

// How many times the test body of "probe" (1 argument, dispatching) chose its variant.
extern int ProbeDispatchCount;

// The tree of an expression's compiled chain as text: binary operators as (a op b),
// prefix operators as (op a), postfix ones as (a op), calls as name(a, b), variables and
// named constants by name, literal constants by value, ranges as a:b or a:s:b.
std::string ChainText(TRixExpression& Engine, int Index);
