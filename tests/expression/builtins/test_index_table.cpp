// The engine's table of indexing cases: 59 expressions with their values and 59 that
// must raise, each evaluated against freshly filled test objects av (a vector) and am (a
// matrix) bound to the engine by reference.
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_index_table {
namespace {

enum TState { None, AvReal2, AvComplex2, Av4, Am2, Am3 };
// d double, c complex (real expected values), v vector, m matrix (row order), x raises.
struct TCase {
    TState State;
    const char* Text;
    char Kind;
    std::vector<double> Expected;
};

const std::vector<double> Fails;

const TCase Cases[] = {
    {None, "1+2", 'd', {3}},
    {AvReal2, "av(1)", 'd', {1}},
    {AvReal2, "av(0)", 'd', {0}},
    {AvReal2, "av(-1)", 'x', Fails},
    {AvReal2, "av(3)", 'x', Fails},
    {AvComplex2, "av(1)", 'c', {1}},
    {AvComplex2, "av(0)", 'c', {0}},
    {AvComplex2, "av(-1)", 'x', Fails},
    {AvComplex2, "av(3)", 'x', Fails},
    {Am2, "am(1)", 'd', {1}},
    {Am2, "am(0)", 'd', {0}},
    {Am2, "am(0,1)", 'd', {1}},
    {Am2, "am(1,0)", 'd', {2}},
    {Am2, "am(-1)", 'x', Fails},
    {Am2, "am(4)", 'x', Fails},
    {Am2, "am(-1,0)", 'x', Fails},
    {Am2, "am(0,-1)", 'x', Fails},
    {Am2, "am(2,2)", 'x', Fails},
    {Am2, "am(2,0)", 'x', Fails},
    {Av4, "av(0:1)", 'v', {0, 1}},
    {Av4, "av(3:-1:1)", 'v', {3, 2, 1}},
    {Am2, "am(0:1)", 'v', {0, 1}},
    {Am2, "am(3:-1:1)", 'v', {3, 2, 1}},
    {Am3, "am(0,0:1)", 'm', {0, 1}},
    {Am3, "am(0,:)", 'm', {0, 1, 2}},
    {Am3, "am(:,1)", 'm', {1, 4, 7}},
    {Am3, "am(:)", 'v', {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1)", 'm', {3, 4}},
    {Am3, "am(1,0:1:2)", 'm', {3, 4, 5}},
    {Am3, "am(1,2:-1:0)", 'm', {5, 4, 3}},
    {Am3, "am(0:1,0)", 'm', {0, 3}},
    {Am3, "am(0:1,1)", 'm', {1, 4}},
    {Am3, "am(0:1:2,1)", 'm', {1, 4, 7}},
    {Am3, "am(2:-1:0,1)", 'm', {7, 4, 1}},
    {Am3, "am(3,0:1)", 'x', Fails},
    {Am3, "am(-1,0:1)", 'x', Fails},
    {Am3, "am(3,0:1:2)", 'x', Fails},
    {Am3, "am(-1,2:-1:0)", 'x', Fails},
    {Am3, "am(0:1,3)", 'x', Fails},
    {Am3, "am(0:1,-1)", 'x', Fails},
    {Am3, "am(0:1:2,3)", 'x', Fails},
    {Am3, "am(2:-1:0,-1)", 'x', Fails},
    {Am3, "am(1,0:3)", 'x', Fails},
    {Am3, "am(0,-1:1)", 'x', Fails},
    {Am3, "am(1,0:1:5)", 'x', Fails},
    {Am3, "am(0,2:-1:-1)", 'x', Fails},
    {Am3, "am(0:3,1)", 'x', Fails},
    {Am3, "am(-1:2,0)", 'x', Fails},
    {Am3, "am(0:1:5,0)", 'x', Fails},
    {Av4, "av(1) = 2", 'v', {0, 2, 2, 3}},
    {Av4, "av(0) = 2", 'v', {2, 1, 2, 3}},
    {Av4, "av(-1) = 1", 'x', Fails},
    {Av4, "av(4) = 2", 'x', Fails},
    {Am2, "am(1) = 2", 'm', {0, 2, 2, 3}},
    {Am2, "am(0) = 2", 'm', {2, 1, 2, 3}},
    {Am2, "am(0,1) = 5", 'm', {0, 5, 2, 3}},
    {Am2, "am(1,0) = 6", 'm', {0, 1, 6, 3}},
    {Am2, "am(-1) = 1", 'x', Fails},
    {Am2, "am(4) = 2", 'x', Fails},
    {Am2, "am(-1,0) = 3", 'x', Fails},
    {Am2, "am(0,-1) = 4", 'x', Fails},
    {Am2, "am(2,2) = 6", 'x', Fails},
    {Am2, "am(2,0) = 7", 'x', Fails},
    {Av4, "av(0:1) = 5:6", 'v', {5, 6, 2, 3}},
    {Av4, "av(3:-1:1) = 1:3", 'v', {0, 3, 2, 1}},
    {Av4, "av(2:1:3) = 4:5", 'v', {0, 1, 4, 5}},
    {Am2, "am(0:1) = 5:6", 'm', {5, 6, 2, 3}},
    {Am2, "am(3:-1:1) = 1:3", 'm', {0, 3, 2, 1}},
    {Am2, "am(2:1:3) = 4:5", 'm', {0, 1, 4, 5}},
    {Am3, "am(0,0:1) = 5:6", 'm', {5, 6, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1) = 11:12", 'm', {0, 1, 2, 11, 12, 5, 6, 7, 8}},
    {Am3, "am(0:1,0) = 5:6", 'm', {5, 1, 2, 6, 4, 5, 6, 7, 8}},
    {Am3, "am(0:1,1) = 11:12", 'm', {0, 11, 2, 3, 12, 5, 6, 7, 8}},
    {Am2, "am(0:1,0) = 5:6", 'm', {5, 1, 6, 3}},
    {Am2, "am(0:1,1) = 6:7", 'm', {0, 6, 2, 7}},
    {Am2, "am(3,0:1) = 1:2", 'x', Fails},
    {Am2, "am(-1,0:1) = 1:2", 'x', Fails},
    {Am2, "am(0:1,3) = 1:2", 'x', Fails},
    {Am2, "am(0:1,-1) = 1:2", 'x', Fails},
    {Am2, "am(1,0:3) = 1:4", 'x', Fails},
    {Am2, "am(0,-1:1) = 1:3", 'x', Fails},
    {Am2, "am(0:3,1) = 1:4", 'x', Fails},
    {Am2, "am(-1:1,1) = 1:3", 'x', Fails},
    {Am2, "am(3,0:1) = 2", 'x', Fails},
    {Am2, "am(-1,0:1) = 2", 'x', Fails},
    {Am2, "am(0:1,3) = 2", 'x', Fails},
    {Am2, "am(0:1,-1) = 2", 'x', Fails},
    {Am2, "am(1,0:3) = 2", 'x', Fails},
    {Am2, "am(0,-1:1) = 2", 'x', Fails},
    {Am2, "am(0:3,1) = 2", 'x', Fails},
    {Am2, "am(-1:1,1) = 2", 'x', Fails},
    {Am2, "am(3,0:1) = i", 'x', Fails},
    {Am2, "am(-1,0:1) = i", 'x', Fails},
    {Am2, "am(0:1,3) = i", 'x', Fails},
    {Am2, "am(0:1,-1) = i", 'x', Fails},
    {Am2, "am(1,0:3) = i", 'x', Fails},
    {Am2, "am(0,-1:1) = i", 'x', Fails},
    {Am2, "am(0:3,1) = i", 'x', Fails},
    {Am2, "am(-1:1,1) = i", 'x', Fails},
    {Am2, "am(0:1,1) = 1:4", 'x', Fails},
    {Am2, "am(0,0:1) = 1:3", 'x', Fails},
    {Av4, "av(0:1) = 8", 'v', {8, 8, 2, 3}},
    {Av4, "av(3:-1:1) = 7", 'v', {0, 7, 7, 7}},
    {Av4, "av(2:1:3) = 8", 'v', {0, 1, 8, 8}},
    {Am2, "am(0:1) = 9", 'm', {9, 9, 2, 3}},
    {Am2, "am(3:-1:1) = 7", 'm', {0, 7, 7, 7}},
    {Am2, "am(2:1:3) = 8", 'm', {0, 1, 8, 8}},
    {Am3, "am(0,0:1) = 9", 'm', {9, 9, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1) = 12", 'm', {0, 1, 2, 12, 12, 5, 6, 7, 8}},
    {Am3, "am(0:1,0) = 9", 'm', {9, 1, 2, 9, 4, 5, 6, 7, 8}},
    {Am3, "am(0:1,1) = 12", 'm', {0, 12, 2, 3, 12, 5, 6, 7, 8}},
    {Am2, "am(0:1,0) = 9", 'm', {9, 1, 9, 3}},
    {Am2, "am(0:1,1) = 9", 'm', {0, 9, 2, 9}},
    {Am3, "am(0,:) = 9", 'm', {9, 9, 9, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(0,:) = 9:11", 'm', {9, 10, 11, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(:,0) = 12", 'm', {12, 1, 2, 12, 4, 5, 12, 7, 8}},
    {Am3, "am(:,0) = 12:14", 'm', {12, 1, 2, 13, 4, 5, 14, 7, 8}},
    {Am3, "am(:) = 1:9", 'm', {1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

class IndexTable : public BuiltinTest {
protected:
    void Prepare(TState State) {
        switch (State) {
            case None: break;
            case AvReal2: FillVector(2); break;
            case AvComplex2: FillVector(2, true); break;
            case Av4: FillVector(4); break;
            case Am2: FillMatrix(2, 2); break;
            case Am3: FillMatrix(3, 3); break;
        }
    }
};

TEST_F(IndexTable, HoldsFiftyNineValuesAndFiftyNineFailures) {
    int positive = 0, negative = 0;
    for (const TCase& c : Cases) (c.Kind == 'x' ? negative : positive) += 1;
    EXPECT_EQ(positive, 59);
    EXPECT_EQ(negative, 59);
}

TEST_F(IndexTable, EveryCaseGivesItsValueOrRaises) {
    for (const TCase& c : Cases) {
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
