// The engine's self-test table of indexing cases: 59 expressions with their values and 59
// that must raise, each evaluated here against freshly filled test objects av (a vector)
// and am (a matrix) bound to the engine by reference.
#include "expression/engine/self_test.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_index_table {
namespace {

class IndexTable : public BuiltinTest {
protected:
    void Prepare(TSelfTestState State) {
        switch (State) {
            case stNone: break;
            case stAvReal2: FillVector(2); break;
            case stAvComplex2: FillVector(2, true); break;
            case stAv4: FillVector(4); break;
            case stAm2: FillMatrix(2, 2); break;
            case stAm3: FillMatrix(3, 3); break;
        }
    }
};

TEST_F(IndexTable, HoldsFiftyNineValuesAndFiftyNineFailures) {
    int positive = 0, negative = 0;
    for (const TSelfTestCase& c : SelfTestCases()) (c.Kind == 'x' ? negative : positive) += 1;
    EXPECT_EQ(positive, 59);
    EXPECT_EQ(negative, 59);
}

TEST_F(IndexTable, EveryCaseGivesItsValueOrRaises) {
    for (const TSelfTestCase& c : SelfTestCases()) {
        SCOPED_TRACE(c.Text);
        Prepare(c.State);
        const std::vector<C> avBefore = Elements(av), amBefore = Elements(am);
        const bool complexBefore = av.Complex();
        e.ClearExpressions();
        if (c.Kind == 'x') {
            EXPECT_ANY_THROW({
                e.AddExpr(c.Text);
                e.Evaluate();
            });
            // A refused assignment writes nothing.
            EXPECT_EQ(Elements(av), avBefore);
            EXPECT_EQ(av.Complex(), complexBefore);
            EXPECT_EQ(Elements(am), amBefore);
            continue;
        }
        e.AddExpr(c.Text);
        std::vector<C> got;
        switch (c.Kind) {
            case 'd': got = {C(e.EvaluateDouble(), 0)}; break;
            case 'c': {
                const TCplx z = e.EvaluateComplex();
                EXPECT_EQ(e.LastResult().ValueType(), vtComplexValue);
                got = {C(z.Re, z.Im)};
                break;
            }
            case 'v': got = Elements(e.EvaluateVector()); break;
            default: got = Elements(e.EvaluateMatrix()); break;
        }
        ASSERT_EQ(got.size(), c.Expected.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(std::abs(got[k] - C(c.Expected[k], 0)), 0, 1e-10) << k;
    }
}

}  // namespace
}  // namespace test_index_table

}  // namespace builtin_tests
