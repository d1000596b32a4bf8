// The vocabulary of a new engine: the syntax words, then the families of words from a
// table, in its order, with the floating-point environment of the caller kept.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "expression/engine/rix_expression.h"
#include "expression/engine/vocabulary.h"

namespace {
namespace test_vocabulary {

namespace {

void Sum1(TExprRec& E) {
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(E.Args[0]->DoubleValue());
}
void Sum2(TExprRec& E) {
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(E.Args[0]->DoubleValue() + E.Args[1]->DoubleValue());
}

void FirstFamily(TRixExpression& Engine) {
    Engine.DefineDoubleConstant("k", 1);
    Engine.DefineFunction("sum", Sum1, 1, "sum(a)");
}
void SecondFamily(TRixExpression& Engine) {
    Engine.DefineDoubleConstant("k", 2);
    Engine.DefineFunction("sum", Sum2, 2, "sum(a,b)");
}

// Raises every flag and turns the rounding upwards while it registers.
void UntidyFamily(TRixExpression& Engine) {
    volatile double zero = 0, big = 1e308, tiny = 1e-308;
    const double values[] = {1 / zero, zero / zero, big * big, tiny * tiny};
    std::fesetround(FE_UPWARD);
    Engine.DefineDoubleConstant("untidy", values[0]);
}

// The engine without its brackets and comma.
void RemoveSyntaxWords(TRixExpression& Engine) {
    for (const char* name : {"(", ")", ","}) {
        int index = 0;
        ASSERT_TRUE(Engine.WordList().Find(name, index));
        Engine.RemoveWord(index);
    }
}

TEST(Vocabulary, FamiliesRegisterInTheirOrderAfterTheSyntaxWords) {
    const struct {
        std::vector<TRegisterWords> Families;
        double K;
        bool OneArgument, TwoArguments;
    } cases[] = {
        {{FirstFamily, SecondFamily}, 2, true, true},
        {{SecondFamily, FirstFamily}, 1, true, true},
        {{SecondFamily}, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.K);
        TRixExpression e(TRixExpression::vcSyntaxOnly);
        RemoveSyntaxWords(e);
        RegisterWordFamilies(e, c.Families);
        // A later constant of one name replaces the earlier; functions add their overloads.
        EXPECT_EQ(e.EvaluateDouble(e.AddExpr("k")), c.K);
        int index = 0;
        ASSERT_TRUE(e.WordList().Find("sum", index));
        EXPECT_EQ(e.WordList()[index]->HasOverload(1), c.OneArgument);
        EXPECT_EQ(e.WordList()[index]->HasOverload(2), c.TwoArguments);
        // The brackets and the comma are back.
        EXPECT_EQ(e.EvaluateDouble(e.AddExpr("sum((k), 0.5)")), c.K + 0.5);
    }
}

TEST(Vocabulary, RegistrationKeepsTheCallersFloatingPointEnvironment) {
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    const TRegisterWords families[] = {UntidyFamily};
    RegisterWordFamilies(e, families);
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    const int rounding = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(rounding, FE_DOWNWARD);
    // The family ran.
    EXPECT_EQ(e.EvaluateDouble(e.AddExpr("untidy")), INFINITY);
}

}  // namespace

}  // namespace test_vocabulary
}  // namespace
