// Evaluation: the chain, typed results, variables bound by reference, recompilation
// after word changes, dispatch again after a kind change, and the define, undefine and
// list operations.
#include <gtest/gtest.h>

#include <functional>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"
#include "tests/expression/engine/test_words.h"

namespace {
namespace test_evaluation {

namespace {

// Each test drives one engine through a sequence of defining words and variables, adding
// expression text, evaluating it and reading back a typed result or an error message. The fixture
// builds a fresh Engine that starts with the syntax alone and then gets the words from
// RegisterTestWords, so nothing leaks from one test into the next. Within a test the state does
// carry over: variables, the expression list and compiled records left by one statement are what
// the next one checks, so the statements cannot be reordered freely. MessageOf turns a thrown
// error into text, and Values and Lines turn library containers into standard vectors that compare
// with ==.
class Evaluation : public ::testing::Test {
protected:
    Evaluation() : Engine(TRixExpression::vcSyntaxOnly) { RegisterTestWords(Engine); }

    // Catches only Exception and what derives from it; anything else escapes and fails the test. A
    // call that does not throw yields a text of its own, so a missing error shows up as a mismatch
    // of messages.
    static std::string MessageOf(const std::function<void()>& Action) {
        try {
            Action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return "no exception";
    }

    TRixExpression Engine;
};

std::vector<double> Values(const TVec& v) {
    std::vector<double> r;
    for (int i = 0; i < v.Length(); ++i) r.push_back(v[i]);
    return r;
}

std::vector<std::string> Lines(const TStringList& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i) r.push_back(l.Strings(i));
    return r;
}

TEST_F(Evaluation, EntryPointsAndTheirErrors) {
    // Both refusals need an engine that has no expression yet, so they come before the first
    // AddExpr.
    EXPECT_EQ(MessageOf([&] { Engine.Evaluate(); }), "TRixExpression.Evaluate: No expressions");
    EXPECT_EQ(MessageOf([&] { Engine.LastResult(); }),
              "TRixExpression.LastResult: The last expression has not been evaluated");
    Engine.AddExpr("0:3");
    // Adding compiles the text but does not run it, so the expression exists at index 0 and still
    // has no result.
    EXPECT_EQ(MessageOf([&] { Engine.ExprResult(0); }),
              "TRixExpression.ExprResult: The expression has not been evaluated");
    EXPECT_EQ(Values(Engine.EvaluateVector()), (std::vector<double>{0, 1, 2, 3}));
    // Addresses are compared: the last result is the very object stored with expression 0, not a
    // copy of it.
    EXPECT_EQ(&Engine.LastResult(), &Engine.ExprResult(0));
    EXPECT_EQ(MessageOf([&] { Engine.Evaluate(1); }), "TRixExpression.Evaluate: Expression index out of range: 1");
    EXPECT_EQ(MessageOf([&] { Engine.Evaluate(-2); }), "TRixExpression.Evaluate: Expression index out of range: -2");
    // The expression still gives the vector 0, 1, 2, 3, and none of the other typed entry points
    // converts a vector.
    EXPECT_EQ(MessageOf([&] { Engine.EvaluateDouble(); }), "TRixExpression.EvaluateDouble: double value expected");
    EXPECT_EQ(MessageOf([&] { Engine.EvaluateComplex(); }), "TRixExpression.EvaluateComplex: complex value expected");
    EXPECT_EQ(MessageOf([&] { Engine.EvaluateMatrix(); }), "TRixExpression.EvaluateMatrix: matrix value expected");

    TComplexValue* c = Engine.DefineComplex("c");
    Engine.SetExpressions("c");
    c->SetComplexValue(TCplx(3, 0));
    // A complex result passes as a double only while its imaginary part is zero: 3+0i gives 3,
    // while 3+1i is refused two lines further on. The other direction needs no condition, as the
    // plain 2 at the end shows.
    EXPECT_EQ(Engine.EvaluateDouble(), 3);
    c->SetComplexValue(TCplx(3, 1));
    EXPECT_EQ(MessageOf([&] { Engine.EvaluateDouble(); }), "TRixExpression.EvaluateDouble: double value expected");
    EXPECT_EQ(Engine.EvaluateComplex().Im, 1);
    Engine.SetExpressions("2");
    EXPECT_EQ(Engine.EvaluateComplex().Re, 2);
}

TEST_F(Evaluation, ExpressionListsRunInOrder) {
    // The empty entry between the two semicolons and the blank one at the end are dropped, which
    // leaves three. The text read back has lost the blanks before each expression, but the one
    // after the last b stays.
    Engine.SetExpressions("a = 0:3; b = a*a;; c = a + b ;  ");
    ASSERT_EQ(Engine.ExprCount(), 3);
    EXPECT_EQ(Engine.Expressions(), "a = 0:3; b = a*a; c = a + b ");
    EXPECT_EQ(Engine.EvaluatedVarName(1), "b");
    // Without an index the whole list runs and the last result is returned. For the element 2 of
    // a, b is 4 and c is 2 + 4 = 6.
    EXPECT_EQ(Values(Engine.EvaluateVector()), (std::vector<double>{0, 2, 6, 12}));
    EXPECT_EQ(Values(Engine.EvaluateVector(1)), (std::vector<double>{0, 1, 4, 9}));

    Engine.InsertExpr(0, "q = 1");
    EXPECT_EQ(Engine.GetExpression(0), "q = 1");
    // Inserting compiles first: a compile error comes before a bad index, and the names
    // the text met are variables afterwards either way.
    EXPECT_EQ(MessageOf([&] { Engine.InsertExpr(9, "(r"); }), "Unequal brackets");
    EXPECT_NE(Engine.GetVarByName("r"), nullptr);
    EXPECT_EQ(MessageOf([&] { Engine.InsertExpr(-1, "s + 1"); }),
              "TRixExpression.InsertExpr: Expression index out of range: -1");
    EXPECT_NE(Engine.GetVarByName("s"), nullptr);
    // The count is the three from the start plus q = 1. Neither failed insertion left an entry
    // behind, although both left their variables.
    EXPECT_EQ(Engine.ExprCount(), 4);
    // The new text is compiled before it replaces the old one, so a parse error leaves the entry
    // intact and still able to evaluate to 1.
    EXPECT_THROW(Engine.SetExpression(0, "q = (1"), ERixParseError);
    EXPECT_EQ(Engine.GetExpression(0), "q = 1");  // unchanged
    EXPECT_EQ(Engine.EvaluateDouble(0), 1);
    Engine.SetExpression(0, "q = 2");
    EXPECT_EQ(Engine.EvaluateDouble(0), 2);
    Engine.DeleteExpr(0);
    EXPECT_EQ(Engine.ExprCount(), 3);
    EXPECT_THROW(Engine.AddExpr("1 +"), ERixParseError);
    EXPECT_EQ(Engine.ExprCount(), 3);
}

TEST_F(Evaluation, VariablesAreBoundByReference) {
    TDoubleValue* x = Engine.DefineDouble("x");
    x->SetDoubleValue(1);
    Engine.AddExpr("x*2 + 1");
    // The address of the compiled record is kept to show below that a new value in x is picked up
    // by the same record: 1*2 + 1 = 3, then 5*2 + 1 = 11.
    TExprRec* compiled = Engine.ExprItem(0).Rec;
    EXPECT_EQ(Engine.EvaluateDouble(), 3);
    x->SetDoubleValue(5);
    EXPECT_EQ(Engine.EvaluateDouble(), 11);
    EXPECT_EQ(Engine.ExprItem(0).Rec, compiled);  // not compiled again

    // The caller's vector, neither copied nor freed.
    TVec block;
    block.SetIt({1, 2, 3});
    Engine.DefineVector("v", block);
    Engine.SetExpressions("v*2");
    EXPECT_EQ(Values(Engine.EvaluateVector()), (std::vector<double>{2, 4, 6}));
    // The length changes from 3 to 2 along with the values. The compiled expression reads the
    // vector anew at each evaluation, so no new definition is needed.
    block.SetIt({5, 6});
    EXPECT_EQ(Values(Engine.EvaluateVector()), (std::vector<double>{10, 12}));
}

TEST_F(Evaluation, ARedefinitionRecompiles) {
    Engine.DefineDouble("x")->SetDoubleValue(2);
    Engine.AddExpr("x + 1");
    EXPECT_EQ(Engine.EvaluateDouble(), 3);
    TDoubleValue* again = Engine.DefineDouble("x");
    // Defining x again drops the compiled record at once, but the text is compiled again only by
    // the next evaluation. Code that holds a Rec pointer must not use it across a definition.
    EXPECT_EQ(Engine.ExprItem(0).Rec, nullptr);
    again->SetDoubleValue(10);
    EXPECT_EQ(Engine.EvaluateDouble(), 11);
    EXPECT_NE(Engine.ExprItem(0).Rec, nullptr);
}

TEST_F(Evaluation, RedefiningBeforeEachEvaluationKeepsMemoryFlat) {
    // The text is added while x is still unknown; the definition inside the loop supplies it
    // before the first evaluation.
    Engine.AddExpr("x + 2*3 + 0.5");
    int constants = -1;
    for (int k = 0; k < 200; ++k) {
        Engine.DefineDouble("x")->SetDoubleValue(k);
        EXPECT_EQ(Engine.EvaluateDouble(), k + 6.5);
        // The count after the first evaluation is the baseline. Each later definition of x forces
        // another compilation, and constants kept from the previous one would make the count grow
        // with k.
        if (constants < 0) constants = Engine.ExprItem(0).Constants.Count();
        EXPECT_EQ(Engine.ExprItem(0).Constants.Count(), constants);
    }
    // The text has three literals, 2, 3 and 0.5, so the bound leaves room for one constant more.
    EXPECT_LE(constants, 4);
}

TEST_F(Evaluation, AChangedArgumentKindDispatchesAgain) {
    TValueRec* v = Engine.DefineVariable("v");
    v->DefineDouble();
    v->SetDoubleValue(0.5);
    Engine.AddExpr("probe(v) + probe(v)");
    // The counter is shared by all tests using these words, and it is reset after AddExpr so that
    // only dispatches made from here on are counted.
    ProbeDispatchCount = 0;
    // Each probe returns the number of the kind it was dispatched for, so the sum of two is twice
    // that number. A node still bound to the old kind would show in the sum after v changes.
    EXPECT_EQ(Engine.EvaluateDouble(), 2 * vtDoubleValue);
    EXPECT_EQ(Engine.EvaluateDouble(), 2 * vtDoubleValue);
    EXPECT_EQ(ProbeDispatchCount, 2);  // once per node
    v->DefineVector();
    v->VectorValue()->SetIt({1, 2});
    EXPECT_EQ(Engine.EvaluateDouble(), 2 * vtVectorValue);
    // Two nodes dispatched for the double and the same two again for the vector make 4; the
    // repeated evaluation in between added none.
    EXPECT_EQ(ProbeDispatchCount, 4);

    // One expression assigns a double, a later one a vector: the nodes reading v follow.
    Engine.SetExpressions("v = 0.5; w = sin(v) + v");
    EXPECT_NEAR(Engine.EvaluateDouble(), std::sin(0.5) + 0.5, 1e-6);
    // Only the first expression is replaced. The text of w is untouched, yet its sin and + were
    // last dispatched for a double and must now take the vector 0, 1, 2.
    Engine.SetExpression(0, "v = 0:2");
    EXPECT_EQ(Engine.Evaluate().ValueType(), vtVectorValue);
    const std::vector<double> w = Values(Engine.EvaluateVector());
    // Stops the test before w[2] is read from a shorter vector.
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NEAR(w[2], std::sin(2.0) + 2, 1e-6);
    // The way back from vector to double must work as well, without a vector left over in w.
    Engine.SetExpression(0, "v = 1");
    EXPECT_NEAR(Engine.EvaluateDouble(), std::sin(1.0) + 1, 1e-6);
}

TEST_F(Evaluation, ALoneVariableFollowsItsKind) {
    TValueRec* v = Engine.DefineVariable("v");
    Engine.AddExpr("v");
    // Compiling accepts a variable that has no kind yet; the refusal comes at evaluation. The same
    // expression works once v has a kind, without being added again.
    EXPECT_EQ(MessageOf([&] { Engine.Evaluate(); }), "Unrecognized function or undefined variable!");
    v->DefineDouble();
    v->SetDoubleValue(4);
    EXPECT_EQ(Engine.EvaluateDouble(), 4);
    v->DefineVector();
    v->VectorValue()->SetIt({1, 2});
    EXPECT_EQ(Values(Engine.EvaluateVector()), (std::vector<double>{1, 2}));
}

TEST_F(Evaluation, MultiResultsAreWrittenIntoTheirVariables) {
    // Neither a nor b is defined beforehand. The text creates both, and evaluation fills them in
    // order from the two results of f, here 3 and 6.
    Engine.AddExpr("(a, b) = f(3)");
    Engine.Evaluate();
    EXPECT_EQ(Engine.GetVarByName("a")->DoubleValue(), 3);
    EXPECT_EQ(Engine.GetVarByName("b")->DoubleValue(), 6);
}

TEST_F(Evaluation, BoundBodiesAreCalledThroughTheNode) {
    // The body holds this counter by reference, so it has to outlive the last evaluation.
    int calls = 0;
    Engine.DefineFunction("twice", 1, 1, [&calls](TExprRec& E) {
        ++calls;
        // The result must be given its kind before a value is stored in it.
        E.Res.DefineDouble();
        E.Res.SetDoubleValue(2 * E.Args[0]->DoubleValue());
    }, "twice(x)");
    Engine.DefineDouble("x")->SetDoubleValue(4);
    Engine.AddExpr("twice(x) + twice(1)");
    EXPECT_EQ(Engine.EvaluateDouble(), 10);
    EXPECT_EQ(Engine.EvaluateDouble(), 10);
    // Folding makes one call, and each of the two evaluations makes one for twice(x), since x may
    // change between them.
    EXPECT_EQ(calls, 3);  // twice(1) was folded into a constant
}

TEST_F(Evaluation, NamesAreLowerCaseAndLookedUpExactly) {
    Engine.DefineDouble("X")->SetDoubleValue(3);
    // Definitions and expression text are turned to lower case, but this lookup compares the name
    // as given. The X in the text below therefore finds x, and the sum is 3 + 3.
    EXPECT_EQ(Engine.GetVarByName("X"), nullptr);
    ASSERT_NE(Engine.GetVarByName("x"), nullptr);
    Engine.AddExpr("X + x");
    EXPECT_EQ(Engine.EvaluateDouble(), 6);
}

TEST_F(Evaluation, UnDefineRemovesAnyWordButTheSyntax) {
    EXPECT_TRUE(Engine.UnDefine("sin"));
    Engine.AddExpr("sin(1)");  // an undefined variable followed by a bracket: a selection
    EXPECT_EQ(MessageOf([&] { Engine.Evaluate(); }), "Unrecognized function or undefined variable!");
    // Syntax words are refused because the parser depends on them; an unknown name also gives
    // false, since nothing was removed.
    EXPECT_FALSE(Engine.UnDefine("("));
    EXPECT_FALSE(Engine.UnDefine(","));
    EXPECT_FALSE(Engine.UnDefine(""));
    EXPECT_FALSE(Engine.UnDefine("nothing"));
    Engine.DefineDouble("y");
    Engine.ClearAll();
    EXPECT_EQ(Engine.GetVarByName("y"), nullptr);
    EXPECT_EQ(Engine.GetVarByName("sin"), nullptr);  // the variable the text made is gone too
    EXPECT_EQ(Engine.ExprCount(), 0);
}

TEST_F(Evaluation, ADefinitionUnderAFunctionsNameReplacesIt) {
    TValueRec* v = Engine.DefineVariable("max");
    ASSERT_NE(v, nullptr);
    int index = 0;
    // Find reports success and stores the position in index, which is valid only until the word
    // list changes.
    ASSERT_TRUE(Engine.WordList().Find("max", index));
    EXPECT_EQ(Engine.WordList()[index]->LexemeType(), ltVariable);
    EXPECT_EQ(Engine.WordList()[index]->VRec(), v);
    v->DefineDouble();
    v->SetDoubleValue(8);
    Engine.AddExpr("max + 1");
    EXPECT_EQ(Engine.EvaluateDouble(), 9);
}

TEST_F(Evaluation, FunctionsOfOneNameAreOverloads) {
    // The name is stored in lower case, so the body joins the existing max instead of starting a
    // new word. The 3 is the number of arguments this overload takes.
    Engine.DefineFunction("Max", [](TExprRec& E) { E.Res.DefineDouble(); E.Res.SetDoubleValue(-1); }, 3);
    int index = 0;
    ASSERT_TRUE(Engine.WordList().Find("max", index));
    const TExprWord& max = *Engine.WordList()[index];
    EXPECT_TRUE(max.HasOverload(1));
    EXPECT_TRUE(max.HasOverload(2));
    EXPECT_TRUE(max.HasOverload(3));
    EXPECT_FALSE(max.HasOverload(0));
    Engine.AddExpr("max(1, 2, 3) + max(4, 5)");
    // The new body gives -1 for three arguments and the existing one gives 5 for two, so 4 proves
    // that each call reached its own overload.
    EXPECT_EQ(Engine.EvaluateDouble(), 4);
}

TEST_F(Evaluation, ListsNameEveryOverloadAndOperator) {
    TStringList names, help;
    // With true, each name carries brackets and a comma for every argument after the first, so the
    // two overloads of max become max() and max(,).
    Engine.GetFuncList(&names, &help, true);
    const auto funcs = Lines(names);
    EXPECT_NE(std::find(funcs.begin(), funcs.end(), "max()"), funcs.end());
    EXPECT_NE(std::find(funcs.begin(), funcs.end(), "max(,)"), funcs.end());
    EXPECT_NE(std::find(funcs.begin(), funcs.end(), "random()"), funcs.end());
    // Both lists run in parallel: the help text of a name stands at the same index, which the loop
    // below relies on.
    ASSERT_EQ(names.Count(), help.Count());
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) == "max(,)") {
            EXPECT_EQ(help.Strings(i), "max(a,b): larger value");
        }

    Engine.GetFuncList(&names, nullptr, false);
    const auto plain = Lines(names);
    // Without brackets the overloads can no longer be told apart, but each still has its own
    // entry, so max appears twice.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "max"), 2);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "colconcat"), 1);

    Engine.GetOperList(&names, &help);
    const auto opers = Lines(names);
    EXPECT_NE(std::find(opers.begin(), opers.end(), ".*"), opers.end());
    EXPECT_NE(std::find(opers.begin(), opers.end(), "./"), opers.end());
    EXPECT_EQ(std::find(opers.begin(), opers.end(), "*."), opers.end());
    // The count is exact, so an operator added to or removed from the syntax has to be reflected
    // here.
    EXPECT_EQ(opers.size(), 22u);

    Engine.DefineDoubleConstant("pi", 3.14, "Pi");
    Engine.GetConstList(&names, &help);
    // The list still held the operators from the previous call; getting just one name shows that
    // it is emptied before being filled.
    EXPECT_EQ(Lines(names), std::vector<std::string>{"pi"});
    EXPECT_EQ(Lines(help), std::vector<std::string>{"Pi"});

    Engine.DefineDouble("b");
    Engine.DefineDouble("a");
    Engine.GetVarList(&names);
    // Variables come back sorted by name, not in the order of definition, and the constant pi is
    // not among them.
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

}  // namespace test_evaluation
}  // namespace
