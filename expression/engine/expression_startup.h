// The expression layer's start-up: registers its streamable classes once, the function
// evaluator and the variable collection of its context. Every program calls it with the
// start-ups of the other libraries. The header declares nothing else, so that code using
// the component stream's names (which the expression values share) can call it.
#pragma once

void FunctionEvaluatorStartup();
