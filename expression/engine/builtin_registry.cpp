#include "expression/builtins/arithmetic.h"
#include "expression/builtins/comparisons.h"
#include "expression/builtins/distribution_builtins.h"
#include "expression/builtins/elementwise.h"
#include "expression/builtins/math_functions.h"
#include "expression/builtins/powers.h"
#include "expression/builtins/random_numbers.h"
#include "expression/builtins/ranges.h"
#include "expression/builtins/statistics_builtins.h"
#include "expression/engine/rix_expression.h"

void RegisterSyntaxWords(TRixExpression& Engine) {
    Engine.AddWord(std::make_unique<TExprLeftBracket>());
    Engine.AddWord(std::make_unique<TExprRightBracket>());
    Engine.AddWord(std::make_unique<TExprComma>());
}

// The vocabulary every engine starts with, in registration order: brackets and comma,
// then each family of built-ins registers its constants, functions, varying functions
// and operators here.
void RegisterBuiltIns(TRixExpression& Engine) {
    RegisterSyntaxWords(Engine);
    RegisterRangeWords(Engine);
    RegisterRandomFunctions(Engine);
    RegisterElementwiseBuiltIns(Engine);
    RegisterMathFunctions(Engine);
    RegisterPowerFunctions(Engine);
    RegisterDistributionBuiltIns(Engine);
    RegisterStatisticsBuiltIns(Engine);
    RegisterArithmeticOperators(Engine);
    RegisterComparisonOperators(Engine);
}
