// The range operator, selection and indexed assignment: what a range addresses, views
// and copies, masks, and the checks that keep every read and write inside the object.
#include "expression/builtins/ranges.h"

#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_ranges {
namespace {

using Ranges = BuiltinTest;

std::vector<int64_t> Positions(const TIndexPositions& p) {
    std::vector<int64_t> out;
    for (int64_t k = 0; k < p.Count; ++k) out.push_back(p.First + k * p.Step);
    return out;
}

TEST(RangeResolution, TwoAndThreeNumberRanges) {
    using V = std::vector<int64_t>;
    EXPECT_EQ(Positions(ResolveRange(0, -1, 4)), (V{0, 1, 2, 3}));
    EXPECT_EQ(Positions(ResolveRange(3, 1, 4)), V{});
    EXPECT_EQ(Positions(ResolveRange(1, 2, 4)), (V{1, 2}));
    EXPECT_EQ(Positions(ResolveStepRange(5, -2, 0)), (V{0, 2, 4}));
    EXPECT_EQ(Positions(SelectStepPositions(3, -1, 1)), (V{3, 2, 1}));
    EXPECT_EQ(Positions(SelectStepPositions(1, -1, 3)), (V{3, 2, 1}));
    EXPECT_EQ(Positions(SelectStepPositions(0, 2, 5)), (V{0, 2, 4}));
    EXPECT_EQ(Positions(SelectStepPositions(5, -2, 0)), (V{5, 3, 1}));
    EXPECT_EQ(Positions(WalkStepPositions(5, -2, 0)), (V{5, 3, 1}));
    EXPECT_EQ(Positions(WalkStepPositions(0, -1, 3)), (V{0, -1, -2, -3}));
    EXPECT_FALSE(WalkStepPositions(0, -1, 3).Inside(4));
    EXPECT_FALSE(SelectStepPositions(2, -1, -1).Inside(3));
    EXPECT_THROW(ResolveStepRange(0, 0, 3), EDivByZero);
}

TEST_F(Ranges, ColonBuildsRangesOfTwoAndThreeNumbers) {
    EXPECT_EQ(Values("3:1"), Reals({3, 2, 1}));
    EXPECT_EQ(Values("av(3:1)").size(), 0u);
    EXPECT_EQ(Values("0:2:6"), Reals({0, 2, 4, 6}));
    EXPECT_EQ(Values("av(0:4-3)"), Reals({0, 1}));
    EXPECT_EQ(Raised("1:2:3:4"), "Colon operator can only be paired twice i:j:k");
    // A lone ":" is the whole length; another operator alone lacks its operands.
    EXPECT_EQ(Values("av(:)"), Reals({0, 1, 2, 3}));
    EXPECT_EQ(Values("am(1, :)"), Reals({3, 4, 5}));
    EXPECT_EQ(Raised("av(*)"), "Syntax error: function or operand has too few arguments");
    EXPECT_EQ(Raised("am(*., 1)"), "Syntax error: function or operand has too few arguments");
    EXPECT_EQ(Raised("av(0:i)"), "Colon operator: indices must be integer!");
}

// A variable holding an unexpanded range becomes an integer range when it indexes; the
// range operator takes doubles and unexpanded ranges only.
TEST_F(Ranges, AnIndexRangeIsNoOperandOfTheRangeOperator) {
    TValueRec& r = *e.DefineVariable("r");
    r.DefineRange();
    r.HeldVector()->SetIt({1, 2});
    EXPECT_EQ(Values("av(r)"), Reals({1, 2}));
    ASSERT_EQ(r.ValueType(), vtRangeValue);
    EXPECT_EQ(Raised("r:3"), "Colon operator: indices must be integer!");
    EXPECT_EQ(Raised("0:r"), "Colon operator: indices must be integer!");
}

TEST_F(Ranges, TwoNumberSelectionOfAVectorIsAView) {
    TVec& view = e.EvaluateVector(e.AddExpr("av(1:2)"));
    ASSERT_EQ(view.Length(), 2);
    av[1] = 10;
    av[2] = 20;
    EXPECT_EQ(view[0], 10);
    EXPECT_EQ(view[1], 20);
    // A stepped range copies.
    TVec& copy = e.EvaluateVector(e.AddExpr("av(1:1:2)"));
    av[1] = 30;
    EXPECT_EQ(copy[0], 10);
}

// The view is laid anew at every evaluation, also after the vector changed its length.
TEST_F(Ranges, AViewFollowsTheRangeAndTheVector) {
    TDoubleValue* n = e.DefineDouble("n");
    n->SetDoubleValue(1);
    e.AddExpr("av(0:n)");
    EXPECT_EQ(ValuesOf(e.Evaluate()), Reals({0, 1}));
    n->SetDoubleValue(2);
    EXPECT_EQ(ValuesOf(e.Evaluate()), Reals({0, 1, 2}));
    FillVector(300);
    av[2] = -5;
    EXPECT_EQ(ValuesOf(e.Evaluate()), Reals({0, 1, -5}));
}

// A body that writes its second argument (a vector of 5000 values, which moves the
// vector's storage) after reading its first; it answers whether the first was a window.
void GrowSecond(TExprRec& E) {
    const bool window = E.Args[0]->VectorValue()->IsSubRange();
    E.Args[1]->VectorValue()->Size(5000);
    E.Args[1]->VectorValue()->SetVal(TSample((*E.Args[0]->VectorValue())[1]));
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(window ? 1 : 0);
}

// A selection read by a node that writes the same vector later in the chain is a copy,
// so that it never points at storage the write gives back.
TEST_F(Ranges, SelectionOfAVectorWrittenLaterIsACopy) {
    e.DefineFunction("grow", GrowSecond, 2, 1, "(v) = grow(x)");
    int index = 0;
    ASSERT_TRUE(e.WordList().Find("grow", index));
    e.WordList()[index]->SetTrailingResults(2, 1);
    EXPECT_EQ(Eval("(av) = grow(av(0:1))").DoubleValue(), 0);
    EXPECT_EQ(av.Length(), 5000);
    EXPECT_EQ(av[4999], 1);
    e.DefineVector("other")->VectorValue()->Size(2);
    FillVector(4);
    EXPECT_EQ(Eval("(other) = grow(av(0:1))").DoubleValue(), 1);
}

TEST_F(Ranges, NegativeStepsAddressTheSamePositionsInSelectAndAssign) {
    FillVector(6);
    EXPECT_EQ(Values("av(5:-2:0)"), Reals({5, 3, 1}));
    FillVector(6);
    Eval("av(5:-2:0) = 7:9");
    EXPECT_EQ(Elements(av), Reals({0, 9, 2, 8, 4, 7}));
    FillVector(6);
    Eval("av(5:-2:0) = -1");
    EXPECT_EQ(Elements(av), Reals({0, -1, 2, -1, 4, -1}));
}

// A three-number range takes the source's elements at its positions from its start, as
// many as the source holds.
TEST_F(Ranges, StepRangesTakeSourcesUpToTheirCount) {
    Eval("av(0:1:3) = 5:6");
    EXPECT_EQ(Elements(av), Reals({5, 6, 2, 3}));
    FillVector(4);
    Eval("av(3:-1:1) = 1:2");
    EXPECT_EQ(Elements(av), Reals({0, 1, 2, 1}));
    FillVector(6);
    Eval("av(5:-2:0) = 7:8");
    EXPECT_EQ(Elements(av), Reals({0, 1, 2, 8, 4, 7}));
    Eval("am(0:2:8) = 10:11");
    EXPECT_EQ(Elements(am), Reals({10, 1, 11, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Ranges, MatrixSelectionByRowMask) {
    TVectorValue* mask = e.DefineVector("mask");
    mask->VectorValue()->SetIt({0.6, 0, 2});
    EXPECT_EQ(Values("am(mask)"), Reals({0, 1, 2, 6, 7, 8}));
    EXPECT_EQ(e.LastResult().MatrixValue()->Rows(), 2);
    mask->VectorValue()->SetIt({1, 1});
    EXPECT_EQ(Raised("am(mask)"), "Selection mask and matrix size must match!");
}

TEST_F(Ranges, MasksSelectAndAssign) {
    TVectorValue* mask = e.DefineVector("mask");
    mask->VectorValue()->SetIt({0, -1, 0, 2});
    EXPECT_EQ(Values("av(mask)"), Reals({1, 3}));
    TMatrixValue* pattern = e.DefineMatrix("pattern");
    pattern->MatrixValue()->SetIt(3, 3, false, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(Values("am(pattern)"), Reals({0, 4, 8}));
    Eval("am(pattern) = -1");
    EXPECT_EQ(Elements(am), Reals({-1, 1, 2, 3, -1, 5, 6, 7, -1}));
    // A matrix source gives its element at the same row and column, also from a larger
    // matrix; a smaller one has none at some positions.
    TRix& big = *e.DefineMatrix("big")->MatrixValue();
    big.SetIt(4, 5, false, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                            110, 111, 112, 113, 114, 115, 116, 117, 118, 119});
    FillMatrix(3, 3);
    Eval("am(pattern) = big");
    EXPECT_EQ(Elements(am), Reals({100, 1, 2, 3, 106, 5, 6, 7, 112}));
    big.SetIt(3, 2, false, {100, 101, 102, 103, 104, 105});
    FillMatrix(3, 3);
    EXPECT_EQ(Raised("am(pattern) = big"), "assign: (length(range) <> length(src))");
    EXPECT_EQ(Elements(am), Reals({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A vector mask over a matrix: positive entries take the source's same positions.
    FillMatrix(3, 3);
    mask->VectorValue()->SetIt({1, 0, 0, 0, 0, 0, 0, 0, 1});
    e.DefineVector("src")->VectorValue()->SetIt({10, 11, 12, 13, 14, 15, 16, 17, 18});
    Eval("am(mask) = src");
    EXPECT_EQ(Elements(am), Reals({10, 1, 2, 3, 4, 5, 6, 7, 18}));
    // Into a vector through a vector mask there is no assignment.
    EXPECT_EQ(Raised("av(mask) = 1"), "Unsupported value types: assign ( vector, vector, double )");
    // A vector mask's entries are rounded (0.5 to 0, 0.6 to 1); a pattern writes where its
    // value itself is positive, fractions included.
    mask->VectorValue()->SetIt({0.5, 0.4, -0.5, 0.6, 0, 1e-30, 2, -1, 0.5});
    pattern->MatrixValue()->SetIt(3, 3, false, {0.5, 0.4, -0.5, 0.6, 0, 1e-30, 2, -1, 0.5});
    FillMatrix(3, 3);
    Eval("am(mask) = -1");
    EXPECT_EQ(Elements(am), Reals({0, 1, 2, -1, 4, 5, -1, 7, 8}));
    FillMatrix(3, 3);
    Eval("am(pattern) = -1");
    EXPECT_EQ(Elements(am), Reals({-1, -1, 2, -1, 4, -1, -1, 7, -1}));
    big.SetIt(3, 3, false, {100, 101, 102, 103, 104, 105, 106, 107, 108});
    FillMatrix(3, 3);
    Eval("am(pattern) = big");
    EXPECT_EQ(Elements(am), Reals({100, 101, 2, 103, 4, 105, 106, 7, 108}));
}

TEST_F(Ranges, AssignAnswersTheObjectItWrote) {
    TValueRec& r = Eval("av(0) = 5");
    ASSERT_EQ(r.ValueType(), vtVectorValue);
    EXPECT_EQ(r.VectorValue(), &av);
    EXPECT_FALSE(r.Owned());
    EXPECT_EQ(Eval("am(0,0) = 5").MatrixValue(), &am);
}

TEST_F(Ranges, ComplexValuesMakeTheDestinationComplex) {
    Eval("av(1:2) = i");
    ASSERT_TRUE(av.Complex());
    EXPECT_EQ(Elements(av), (std::vector<C>{0, C(0, 1), C(0, 1), 3}));
    Eval("am(1,1) = 2*i");
    EXPECT_TRUE(am.Complex());
    EXPECT_EQ(Values("am(4)"), std::vector<C>{C(0, 2)});
}

TEST_F(Ranges, MatrixBlocksAndPieces) {
    EXPECT_EQ(Values("am(1:2,0:1)"), Reals({3, 4, 6, 7}));
    EXPECT_EQ(Raised("am(0:1:2,0:1)"), "colon: range x:y:z not supported on matrices");
    Eval("am(1:2,1:2) = 0");
    EXPECT_EQ(Elements(am), Reals({0, 1, 2, 3, 0, 0, 6, 0, 0}));
    FillMatrix(3, 3);
    e.DefineMatrix("b")->MatrixValue()->SetIt(2, 2, false, {-1, -2, -3, -4});
    Eval("am(0:1,1:2) = b");
    EXPECT_EQ(Elements(am), Reals({0, -1, -2, 3, -3, -4, 6, 7, 8}));
    EXPECT_EQ(Raised("am(0:2,1:2) = b"), "assign: matrix dimensions do not match!");
    EXPECT_EQ(Raised("am(0:1,0:1:1) = 1"), "assign: matrix range x:y:z not supported");
    // A block that is one column takes a vector of its length.
    FillMatrix(3, 3);
    Eval("am(0:2,2:2) = 7:9");
    EXPECT_EQ(Elements(am), Reals({0, 1, 7, 3, 4, 8, 6, 7, 9}));
}

// Every resolved position is checked before anything is read or written; the messages
// are those of the family.
TEST_F(Ranges, PositionsOutsideTheObjectRaiseBeforeAnyWrite) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"av(2:10) = 1", "Destination vector range exceeded: 2 + 9 > 4"},
        {"av(2:5) = 1:4", "Destination vector range exceeded: 2 + 4 > 4"},
        {"av(0:-1:3) = 1:4", "Destination vector range exceeded: -3 + 4 > 4"},
        {"av(1:1:9) = 1", "Destination vector range exceeded: 1 + 9 > 4"},
        // The range messages print the lowest position and the count of positions.
        {"av(1:2:7) = 1", "Destination vector range exceeded: 1 + 4 > 4"},
        {"am(1:3:12) = 1", "Destination matrix range exceeded: 1 + 4 > 9"},
        {"am(1,0:2:4)", "Index range exceeds column count 0 + 3 > 3"},
        {"av(2:5)", "Vector index out of range: 0 <= 5 < 4"},
        {"am(0:3,1)", "Index range exceeds row count 0 + 4 > 3"},
        {"am(1,0:3)", "Index range exceeds column count 0 + 4 > 3"},
        {"am(0,2:-1:-1)", "Column index is less than zero:  -1 < 0"},
        {"am(2:-1:-1,0)", "Row index is less than zero:  -1 < 0"},
        {"am(0:9)", "Matrix index out of range: 0 <= 9 < 9"},
        {"am(0:10) = 1", "Destination matrix range exceeded: 0 + 11 > 9"},
        {"am(8:-1:-1) = 1:10", "Destination matrix range exceeded: -1 + 10 > 9"},
        {"am(0:1,0:5) = 1", "Matrix column 5 out of range [0..2]"},
        {"am(0:4,0:1) = 1", "Matrix row 4 out of range [0..2]"},
        {"am(1,1:3) = 1", "Destination matrix column range exceeded: 1 + 3 > 3"},
        {"am(1:3,1) = 1", "Destination matrix row range exceeded: 1 + 3 > 3"},
        {"am(0:1,0) = 1:3", "assign: matrix dimensions do not match!"},
        {"av(0:1) = 1:3", "assign: length(range) <> length(src))"},
        {"av(0:1:2) = 1:4", "assign: length(range) <> length(src))"},
        {"am(1:2:7) = 1:5", "assign: length(range) <> length(src))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        FillVector(4);
        FillMatrix(3, 3);
        EXPECT_EQ(Raised(c.Text), c.Message);
        EXPECT_EQ(Elements(av), Reals({0, 1, 2, 3}));
        EXPECT_EQ(Elements(am), Reals({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// NaN, infinities and huge indexes never wrap to a valid position.
TEST_F(Ranges, IndexesThatAreNoIntegersAreOutOfRange) {
    EXPECT_EQ(Raised("av(nan)"), "Vector index out of range: 0 <= -2147483648 < 4");
    EXPECT_EQ(Raised("av(inf)"), "Vector index out of range: 0 <= -2147483648 < 4");
    EXPECT_EQ(Raised("av(1e20)"), "Vector index out of range: 0 <= -2147483648 < 4");
    EXPECT_EQ(Raised("av(4294967297)"), "Vector index out of range: 0 <= -2147483648 < 4");
    EXPECT_EQ(Raised("am(nan,0)"), "Matrix element (-2147483648,0) out of range [0..2][0..2]");
    EXPECT_EQ(Raised("av(nan) = 1"), "Vector index out of range: 0 <= -2147483648 < 4");
    EXPECT_EQ(Raised("av(0:nan)"), "colon: final index must be >= 0");
    EXPECT_EQ(Raised("av(inf:1)"), "colon: start index must be >= 0");
    EXPECT_EQ(Raised("am(1e20,0:1) = 1"), "Matrix row -2147483648 out of range [0..2]");
    EXPECT_EQ(Elements(av), Reals({0, 1, 2, 3}));
    EXPECT_EQ(Values("av(2.5)"), Reals({2}));
}

TEST_F(Ranges, AStepOfZeroDividesByZero) {
    EXPECT_THROW(Eval("av(0:0:2)"), EDivByZero);
    EXPECT_THROW(Eval("av(0:0:2) = 1"), EDivByZero);
    EXPECT_THROW(Values("0:0:2"), EDivByZero);
}

TEST_F(Ranges, UnsupportedKindsAndUndefinedArguments) {
    e.DefineDouble("x")->SetDoubleValue(1);
    EXPECT_EQ(Raised("x(0)"), "Unsupported value types: select ( double , double)");
    EXPECT_EQ(Raised("am(0,0,0)"), "No \"select\" overload accepts 4 arguments!  ");
    EXPECT_EQ(Raised("av(0) = am"), "Unsupported value types: assign ( vector, double, matrix )");
    EXPECT_EQ(Raised("av(0,1) = 1"), "Unsupported value types: assign ( vector, double, double, double )");
    EXPECT_EQ(Raised("av(undefinedname)"), "Unrecognized function or undefined variable!");
}

TEST_F(Ranges, SourceOverlappingTheDestinationIsReadFirst) {
    Eval("av(1:3) = av(0:2)");
    EXPECT_EQ(Elements(av), Reals({0, 0, 1, 2}));
    FillVector(4);
    Eval("av(0:2) = av(1:3)");
    EXPECT_EQ(Elements(av), Reals({1, 2, 3, 3}));
}

TEST_F(Ranges, RepeatedEvaluationKeepsItsRangeObjects) {
    e.DefineDouble("n")->SetDoubleValue(2);
    e.AddExpr("av(0:n) = 5");
    for (int k = 0; k < 3; ++k) {
        FillVector(4);
        e.Evaluate();
        EXPECT_EQ(Elements(av), Reals({5, 5, 5, 3}));
    }
}

}  // namespace
}  // namespace test_ranges

}  // namespace builtin_tests
