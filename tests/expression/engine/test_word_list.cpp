// Words and the sorted word list: lookup by name, overloads by argument count, the
// argument-count limits and their messages.
#include <gtest/gtest.h>

#include <functional>

#include "expression/engine/expr_context.h"
#include "expression/engine/rix_expression.h"
#include "platform/string_list.h"
#include "platform/text.h"

namespace {
namespace test_word_list {

namespace {

void Body(TExprRec&) {}

// A run without an exception gives a fixed text, so a missing throw fails the comparison as a
// plain text mismatch. Exceptions outside the Exception hierarchy pass through to the test
// framework.
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

// The index is written on a miss too. With "a" and "c" stored, "b" answers 1, the place that keeps
// the order, and "d" answers 2, one past the end. "C" finds "c", so lookup ignores case.
TEST(WordList, FindAnswersTheMatchOrTheInsertionPoint) {
    TExprWordList list(true);
    int index = -1;
    EXPECT_FALSE(list.Find("a", index));
    EXPECT_EQ(index, 0);
    list.Add(new TExprVariable("a"));
    list.Add(new TExprVariable("c"));
    EXPECT_FALSE(list.Find("b", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.Find("C", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("d", index));
    EXPECT_EQ(index, 2);
    // ASCII case only; other bytes compare as they are.
    EXPECT_LT(CompareTextAscii("A", "b"), 0);
    // As raw bytes "Z" (0x5A) comes before "a" (0x61), so this order holds only if the letters are
    // folded first.
    EXPECT_GT(CompareTextAscii("Z", "a_"), 0);
    EXPECT_EQ(CompareTextAscii("Max", "mAX"), 0);
    EXPECT_GT(CompareTextAscii("\xC3\xA9", "\xC3\x89"), 0);
}

// The list orders letters as upper case: "_" follows every letter. The variable list and
// a stored context show that order.
TEST(WordList, NamesWithSignsFollowTheLetters) {
    // The underscore (0x5F) lies between the upper-case and the lower-case letters. Folding to
    // upper case puts "AB" before "A_B"; folding to lower case would swap them. The names go in
    // unsorted and in mixed case, and come back sorted and in lower case.
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    for (const char* name : {"_x", "X", "a_b", "Ab"}) e.DefineDouble(name);
    TStringList names;
    e.GetVarList(&names);
    ASSERT_EQ(names.Count(), 4);
    const char* sorted[] = {"ab", "a_b", "x", "_x"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(names.Strings(i), sorted[i]);
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(e.WordList().Find(UpperCaseAscii(sorted[i]), index)) << sorted[i];
        EXPECT_EQ(e.WordList()[index]->Name(), sorted[i]);
    }
    TExprContext context;
    e.RetriveContext(context);
    ASSERT_EQ(context.Variables().Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context.Variables().GetItems(i)->VarName(), sorted[i]);
}

TEST(Words, OverloadsByArgumentCount) {
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    e.DefineFunction("max", Body, 2);
    // The second definition differs in case but joins the word "max", so one word holds both
    // overloads.
    e.DefineFunction("Max", Body, 1);
    int index = 0;
    ASSERT_TRUE(e.WordList().Find("max", index));
    TExprWord& max = *e.WordList()[index];
    EXPECT_EQ(max.Name(), "max");
    EXPECT_FALSE(max.HasOverload(0));
    EXPECT_TRUE(max.HasOverload(1));
    EXPECT_TRUE(max.HasOverload(2));
    EXPECT_FALSE(max.CanHaveZeroArguments());
    EXPECT_EQ(max.MaxArgCount(), 2);
    // Setting a count does not check that an overload exists; the failure comes from GetFunc. The
    // setter has its own limit: 12 passes, 13 throws.
    max.SetNFuncArg(3);
    EXPECT_EQ(MessageOf([&] { max.GetFunc(); }), "No \"max\" overload accepts 3 arguments!  ");
    max.SetNFuncArg(12);
    EXPECT_EQ(MessageOf([&] { max.SetNFuncArg(13); }), "TExprFunction.SetNFuncArg: Too many arguments: max");
    static_cast<TExprFunction&>(max).RemoveOverload(1);
    EXPECT_FALSE(max.HasOverload(1));

    e.DefineOperator("+", Body, 2, 40);
    ASSERT_TRUE(e.WordList().Find("+", index));
    EXPECT_EQ(MessageOf([&] { e.WordList()[index]->SetNFuncArg(13); }),
              "TExprOperator.SetNFuncArg: Too many arguments: +");
    e.DefineVaryingFunction("random", Body, 0);
    ASSERT_TRUE(e.WordList().Find("random", index));
    EXPECT_TRUE(e.WordList()[index]->CanHaveZeroArguments());
    EXPECT_EQ(MessageOf([&] { e.WordList()[index]->SetNFuncArg(13); }),
              "TExprVaryingFunction.SetNFuncArg: Too many arguments: random");
    // A variable refuses even a count of 1, with a message that is not about the limit.
    e.DefineDouble("x");
    ASSERT_TRUE(e.WordList().Find("x", index));
    EXPECT_EQ(MessageOf([&] { e.WordList()[index]->SetNFuncArg(1); }), "Argument count can not be set for \"x\"");
}

TEST(Words, VariableCountFunctionsAnswerEveryCount) {
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    // A count of -1 makes one body serve 1 to 8 arguments. The setter still takes 9, and GetFunc
    // then throws.
    e.DefineFunction("colconcat", Body, -1);
    int index = 0;
    ASSERT_TRUE(e.WordList().Find("colconcat", index));
    TExprWord& w = *e.WordList()[index];
    EXPECT_TRUE(w.VariableArgCount());
    EXPECT_EQ(w.MaxArgCount(), 8);
    for (int n = 1; n <= 8; ++n) {
        w.SetNFuncArg(n);
        EXPECT_EQ(w.GetFunc(), &Body);
    }
    w.SetNFuncArg(9);
    EXPECT_THROW(w.GetFunc(), ERixParseError);
    EXPECT_EQ(MessageOf([&] { e.DefineFunction("colconcat", Body, 2); }),
              "Function with variable parameter count cannot be overloaded!");
    // The refused definition must leave no word behind, which the lookup after it checks.
    EXPECT_EQ(MessageOf([&] { e.DefineFunction("g", nullptr, 1); }), "Function not assigned!");
    EXPECT_FALSE(e.WordList().Find("g", index));
}

}  // namespace

}  // namespace test_word_list
}  // namespace
