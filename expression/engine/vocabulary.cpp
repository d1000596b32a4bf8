/*
 * Fills an engine with its starting words, running the family functions inside a floating-point
 * environment that is put back on exit.
 */
#include "expression/engine/vocabulary.h"

#include <cfenv>

#include "expression/engine/rix_expression.h"

void RegisterSyntaxWords(TRixExpression& Engine) {
    Engine.AddWord(std::make_unique<TExprLeftBracket>());
    Engine.AddWord(std::make_unique<TExprRightBracket>());
    Engine.AddWord(std::make_unique<TExprComma>());
}

void RegisterWordFamilies(TRixExpression& Engine, std::span<const TRegisterWords> Families) {
    std::fenv_t caller;
    std::feholdexcept(&caller);
    // Restoring in a destructor covers a family that throws as well.
    struct TRestore {
        std::fenv_t& Env;
        ~TRestore() {
            std::feclearexcept(FE_ALL_EXCEPT);
            std::fesetenv(&Env);
            // fesetenv also brings back the flags the caller had raised, hence this second
            // clearing.
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    } restore{caller};
    RegisterSyntaxWords(Engine);
    for (TRegisterWords family : Families) family(Engine);
}

void RegisterBuiltIns(TRixExpression& Engine) { RegisterWordFamilies(Engine, BuiltInFamilies()); }
