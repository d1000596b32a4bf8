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
#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "expression/engine/vocabulary.h"

// The vocabulary every engine starts with, in registration order after the brackets and
// the comma: each family registers its constants, functions, varying functions and
// operators. Where two families register one name, the later word replaces the earlier
// one, or (two functions) adds its overloads to it.
std::span<const TRegisterWords> BuiltInFamilies() {
    static constexpr TRegisterWords Families[] = {
        RegisterConstants,
        RegisterRangeWords,
        RegisterRandomFunctions,
        RegisterElementwiseBuiltIns,
        RegisterMathFunctions,
        RegisterPowerFunctions,
        RegisterIntegerDivision,
        RegisterLogicalBuiltIns,
        RegisterReductionBuiltIns,
        RegisterVectorBuiltIns,
        RegisterMatrixBuiltIns,
        RegisterSpecialFunctions,
        RegisterDistributionBuiltIns,
        RegisterStatisticsBuiltIns,
        RegisterArithmeticOperators,
        RegisterComparisonOperators,
    };
    return Families;
}

void builtins_detail::MarkElementWise(TRixExpression& Engine, const char* Name,
                                      std::initializer_list<TExprFunc> Variants) {
    TExprWordList& words = Engine.WordList();
    int index = 0;
    if (!words.Find(Name, index)) return;
    for (TExprFunc v : Variants) words[index]->AddElementWiseVariant(v);
}
