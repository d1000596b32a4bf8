#include "expression/builtins/arithmetic.h"
#include "expression/builtins/comparisons.h"
#include "expression/builtins/constants.h"
#include "expression/builtins/distribution_builtins.h"
#include "expression/builtins/elementwise.h"
#include "expression/builtins/integer_division.h"
#include "expression/builtins/logic.h"
#include "expression/builtins/math_functions.h"
#include "expression/builtins/matrix_builtins.h"
#include "expression/builtins/powers.h"
#include "expression/builtins/random_numbers.h"
#include "expression/builtins/reductions.h"
#include "expression/builtins/ranges.h"
#include "expression/builtins/special_function_builtins.h"
#include "expression/builtins/statistics_builtins.h"
#include "expression/builtins/vector_builtins.h"
#include "expression/engine/rix_expression.h"

#include <cfenv>

void RegisterSyntaxWords(TRixExpression& Engine) {
    Engine.AddWord(std::make_unique<TExprLeftBracket>());
    Engine.AddWord(std::make_unique<TExprRightBracket>());
    Engine.AddWord(std::make_unique<TExprComma>());
}

// The vocabulary every engine starts with, in registration order: brackets and comma,
// then each family of built-ins registers its constants, functions, varying functions
// and operators here.
//
// Registration runs with the floating-point exceptions held; the flags it raised are
// cleared and the caller's environment restored afterwards.
void RegisterBuiltIns(TRixExpression& Engine) {
    std::fenv_t caller;
    std::feholdexcept(&caller);
    struct TRestore {
        std::fenv_t& Env;
        ~TRestore() {
            std::feclearexcept(FE_ALL_EXCEPT);
            std::fesetenv(&Env);
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    } restore{caller};
    RegisterSyntaxWords(Engine);
    RegisterConstants(Engine);
    RegisterRangeWords(Engine);
    RegisterRandomFunctions(Engine);
    RegisterElementwiseBuiltIns(Engine);
    RegisterMathFunctions(Engine);
    RegisterPowerFunctions(Engine);
    RegisterIntegerDivision(Engine);
    RegisterLogicalBuiltIns(Engine);
    RegisterReductionBuiltIns(Engine);
    RegisterVectorBuiltIns(Engine);
    RegisterMatrixBuiltIns(Engine);
    RegisterSpecialFunctions(Engine);
    RegisterDistributionBuiltIns(Engine);
    RegisterStatisticsBuiltIns(Engine);
    RegisterArithmeticOperators(Engine);
    RegisterComparisonOperators(Engine);
}
