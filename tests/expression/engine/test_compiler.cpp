// The compiler: texts to trees (after folding), result names and chain lengths; the
// precedence rules; the error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "expression/engine/detail/compiler.h"
#include "numeric/math/number_text.h"
#include "tests/expression/engine/test_words.h"

namespace {
namespace test_compiler {

namespace {

class Compiler : public ::testing::Test {
protected:
    Compiler() : Engine(TRixExpression::vcSyntaxOnly) {
        RegisterTestWords(Engine);
        Engine.DefineDoubleConstant("pi", 3.141592653589793, "Pi");
    }
    int ChainLength(int Index) {
        int n = 0;
        for (TExprRec* r = Engine.ExprItem(Index).Rec; r; r = r->Next) ++n;
        return n;
    }
    TRixExpression Engine;
};

struct TCompileCase {
    const char* Text;
    const char* Tree;
    const char* ResultName;
    int ChainLength;
};

TEST_F(Compiler, TextsCompileToTheirTrees) {
    const TCompileCase cases[] = {
        {"x-.5", "(x -. 5)", "", 1},
        {"x - .5", "(x - 0.5)", "", 1},
        {"1.+2", "3", "", 1},  // 1 +. 2, folded
        {"1./2", "0.5", "", 1},  // the literal 1. divided by 2
        {"--3", "3", "", 1},
        {"-(-x)", "(-@ (-@ x))", "", 2},
        {"3*--x", "(3 * (+@ x))", "", 2},
        {"not not x", "x", "x", 1},
        {"not x", "(not x)", "", 1},
        {"(a, b) = f(x)", "f(x, a, b)", "", 1},
        {"(a, 2) = f(x)", "f(x, a, 2)", "", 1},
        {"(a, 2*pi) = f(x)", "f(x, a, {2*pi})", "", 1},
        {"m(1, 0:2) = v", "assign(m, 1, 0:2, v)", "m", 1},
        {"x(1) = 5", "assign(x, 1, 5)", "x", 1},
        // An assignment may write a literal of its own text (no named constant).
        {"2 = x", "(2 = x)", "", 1},
        {"2 = 3", "3", "", 1},
        {"y = x(2)", "(y = select(x, 2))", "y", 2},
        {"a(b(1))", "select(a, select(b, 1))", "", 2},
        {"$ff", "255", "", 1},
        {"$10 + 1", "17", "", 1},
        {"'ABC'", "'abc'", "'abc'", 1},  // a literal leaf is named by its text
        {"\"Two words\"", "'two words'", "\"two words\"", 1},
        {"x'", "(x')", "", 1},
        {"x + 2*3", "(x + 6)", "", 1},
        {"2*pi", "{2*pi}", "", 1},
        {"sin(1) + random", "({sin(1)} + random)", "", 2},
        {"x^2", "(x ^@ 2)", "", 1},
        {"x^pi", "(x ^ pi)", "", 1},
        {"x^1e-3", "(x ^ 0.001)", "", 1},
        {"x^2i", "(x ^ 2i)", "", 1},
        {"x^2.0", "(x ^ 2)", "", 1},
        {"x^1e10", "(x ^ {1e10})", "", 1},
        {"(-2)^2", "4", "", 1},
        {"2^3.0", "8", "", 1},
        {"max(x, y)", "max(x, y)", "", 1},
        {"max(1, 2) + x", "(2 + x)", "", 1},
        {"y = (x)", "(y = x)", "y", 1},
        {"x", "x", "x", 1},
        {"colconcat(x, 1, 2)", "colconcat(x, 1, 2)", "", 1},
        {"q", "q", "q", 1},
        {"2.5e-3", "0.0025", "", 1},
        {"2i", "2i", "", 1},
        {"x\r\n+1", "(x + 1)", "", 1},
        {"0:2", "0:2", "", 1},
        {"0:0.5:2", "0:0.5:2", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Engine.ClearExpressions();
        ASSERT_NO_THROW(Engine.AddExpr(c.Text));
        // Folded values as the build writes them.
        std::string tree = c.Tree;
        const std::pair<const char*, double> folded[] = {
            {"{2*pi}", 2 * 3.141592653589793}, {"{sin(1)}", std::sin(1.0)}, {"{1e10}", 1e10}};
        for (const auto& [mark, value] : folded)
            if (size_t at = tree.find(mark); at != std::string::npos)
                tree.replace(at, std::string(mark).size(), SampleToStr(TSample(value)));
        EXPECT_EQ(ChainText(Engine, 0), tree);
        EXPECT_EQ(Engine.EvaluatedVarName(0), c.ResultName);
        EXPECT_EQ(ChainLength(0), c.ChainLength);
    }
}

TEST_F(Compiler, PrecedenceShapesTheTree) {
    // Python would read -x**2 as -(x**2) and a**b**c from the right; this language does not.
    const std::pair<const char*, const char*> cases[] = {
        {"a-b-c", "((a - b) - c)"},
        {"a^b^c", "((a ^ b) ^ c)"},
        {"-x^2", "((-@ x) ^@ 2)"},
        {"not a > b", "(not (a > b))"},
        {"0:n-1", "(0 : (n - 1))"},
        {"a+b*c", "(a + (b * c))"},
        {"a*b+c", "((a * b) + c)"},
        {"a*(b+c)", "(a * (b + c))"},
        {"2^-x", "(2 ^ (-@ x))"},
        {"a = b + c", "(a = (b + c))"},
        {"x'*y", "((x') * y)"},
        {"-sin(x)^2", "((-@ sin(x)) ^@ 2)"},
        {"a < b and c", "((a < b) and c)"},
        {"a and b or c", "((a and b) or c)"},
        {"x! + y%", "((x!) + (y%))"},
        // No integer power for a constant with a "%" after it: 2% is 0.02, not an exponent
        // to round to 0 (a factorial stays a whole number).
        {"x^2%", "(x ^ 0.02)"},
        {"x^3!", "(x ^@ 6)"},
        // A "not" run cancels at the start and after "(" or an operator, not after a comma.
        {"max(not not not a, b)", "max((not a), b)"},
        {"max(a, not not not b)", "max(a, (not b))"},
    };
    for (const auto& [text, tree] : cases) {
        SCOPED_TRACE(text);
        Engine.ClearExpressions();
        ASSERT_NO_THROW(Engine.AddExpr(text));
        EXPECT_EQ(ChainText(Engine, 0), tree);
    }
}

TEST_F(Compiler, ErrorsCarryTheirTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"   ", "Expression is empty"},
        {"(1+2", "Unequal brackets"},
        {"1+2)", "Unequal brackets"},
        {")1+2(", "Unequal brackets"},
        {"2 3", " two space limited variables/constants"},
        {"x y", "x two space limited variables/constants"},
        {"sin()", "Empty brackets ()"},
        {"(1)(2)", "Missing operand between )("},
        {"(1) 2", "Missing operand between ) and constant/variable"},
        {"2(3)", "Missing operand between constant/variable and ("},
        {"1 +", "Syntax error: function or operand has too few arguments"},
        {"max(1, 2, 3)", "No \"max\" overload accepts 3 arguments!  "},
        {"max(1,)", "Syntax error: function or operand has too few arguments"},
        {"sin(1) sin(2)", "Syntax error in expression "},
        {"max(a, not not b)", "Syntax error in expression "},
        // A variable followed by "(" before "=" makes an indexed assignment of the text.
        {"x(1)+1 = 2", " two space limited variables/constants"},
        {"(x(1)) = 2", "Syntax error in expression "},
        {"x' y", "Syntax error in expression "},
        {"1, 2", "Syntax error in expression "},
        {"sin(1,2,3,4,5,6,7,8,9,10,11,12,13)", "TExprFunction.SetNFuncArg: Too many arguments: sin"},
        {"colconcat(1,2,3,4,5,6,7,8,9)", "No \"colconcat\" overload accepts 9 arguments!  "},
        {"sin('abc')", "Unsupported value types: sin ( string )"},
        {"pi = 3", "\"=\" can only write to a variable (argument 1)"},
        {"x + 1 = 5", "\"=\" can only write to a variable (argument 1)"},
        // A word that writes an argument, the assignments included, refuses a named
        // constant and a value computed at each evaluation there.
        {"(a, pi) = f(x)", "\"f\" can only write to a variable (argument 3)"},
        {"(a, b + 1) = f(x)", "\"f\" can only write to a variable (argument 3)"},
        {"1:2:3:4", "Colon operator can only be paired twice i:j:k"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Engine.ClearExpressions();
        try {
            Engine.AddExpr(text);
            ADD_FAILURE() << "compiled";
        } catch (const ERixParseError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(Engine.ExprCount(), 0);
    }
}

TEST_F(Compiler, ConstantsStayUnchangedByRefusedAssignments) {
    EXPECT_THROW(Engine.AddExpr("pi = 3"), ERixParseError);
    Engine.AddExpr("pi");
    EXPECT_DOUBLE_EQ(Engine.EvaluateDouble(), 3.141592653589793);
}

TEST_F(Compiler, LiteralsThatAreNoNumbersRaiseConversionErrors) {
    for (const char* text : {"2e", "1e+", "x + .", "$fffffffffffffffff", "x./y"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Engine.AddExpr(text), EConvertError);
    }
}

// Only the height of the tree is limited: brackets as such are not, however deep.
TEST_F(Compiler, DeepTreesAreRefusedBeforeTheStackRunsOut) {
    auto nested = [](int n) {
        std::string text;
        for (int k = 0; k < n; ++k) text += "-(";
        return text + "x" + std::string(size_t(n), ')');
    };
    auto message = [this](const std::string& text) {
        try {
            Engine.AddExpr(text);
        } catch (const ERixParseError& e) {
            return e.Message();
        }
        return std::string("compiled");
    };
    Engine.DefineDouble("x")->SetDoubleValue(2);
    EXPECT_EQ(message(std::string(3000, '(') + "x" + std::string(3000, ')')), "compiled");
    EXPECT_EQ(message(nested(1000)), "compiled");
    EXPECT_EQ(Engine.EvaluateDouble(), 2);
    EXPECT_EQ(message(nested(3000)), "Expression is nested too deeply");
    std::string chain = "x";
    for (int k = 0; k < 5000; ++k) chain += "+x";
    EXPECT_EQ(message(chain), "Expression is nested too deeply");
}

TEST_F(Compiler, UnknownNamesBecomeUndefinedVariables) {
    Engine.AddExpr("q + 1");
    TValueRec* q = Engine.GetVarByName("q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->ValueType(), vtUndefined);
    try {
        Engine.Evaluate();
        ADD_FAILURE();
    } catch (const ERixParseError& e) {
        EXPECT_EQ(e.Message(), "Unrecognized function or undefined variable!");
    }
}

// A word declared an assignment hands the variable it writes to the node of the value,
// whatever its body (here the test vocabulary's); a lone value, an undeclared word and a
// value that is no variable hand nothing.
TEST_F(Compiler, AnAssignmentWordHandsItsVariableToTheValueNode) {
    int index = 0;
    ASSERT_TRUE(Engine.WordList().Find("=", index));
    TExprWord& assign = *Engine.WordList()[index];
    EXPECT_EQ(assign.NodeKind(), nkCall);
    TValueRec* y = Engine.DefineDouble("y");
    const struct {
        const char* Text;
        TNodeKind Kind;
        bool Handed;
    } cases[] = {
        {"y = x + 1", nkAssignment, true},
        {"y = sin(x)", nkAssignment, true},
        {"y = x", nkAssignment, false},
        {"y = x + 1", nkCall, false},
        {"x + 1", nkAssignment, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.Kind == nkAssignment ? " (assignment)" : " (plain call)"));
        assign.SetNodeKind(c.Kind);
        const int k = Engine.AddExpr(c.Text);
        const TExprRec& first = *Engine.ExprItem(k).Rec;
        EXPECT_EQ(first.AssignTarget, c.Handed ? y : nullptr);
        const TExprRec* last = &first;
        while (last->Next) last = last->Next;
        EXPECT_EQ(last->Kind, std::strchr(c.Text, '=') ? c.Kind : nkCall);
    }
}

TEST_F(Compiler, PreprocessorSeesEveryTokenList) {
    int calls = 0;
    Engine.SetOnPreprocessor([&](TObject* Sender, TExprWordList& Tokens) {
        EXPECT_EQ(Sender, &Engine);
        ++calls;
        // Replace the first token by the constant pi.
        int index = 0;
        if (Engine.WordList().Find("pi", index)) Tokens.setItem(0, Engine.WordList()[index]);
    });
    Engine.AddExpr("q * 2");
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(Engine.EvaluateDouble(), 2 * 3.141592653589793, 1e-6);
}

}  // namespace

}  // namespace test_compiler
}  // namespace
