// After the first evaluation the operators and the indexing built-ins allocate nothing:
// results keep their objects, views are laid anew on the same vector and temporaries
// come from the pools (in the builds that keep pools). Counted by replacing operator new
// in this test program.
#include <gtest/gtest.h>

#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"
#include "tests/support/allocation_count.h"

namespace builtin_tests {

namespace test_allocation {
namespace {

TEST(OperatorAllocation, NoneAfterTheFirstEvaluation) {
    std::vector<const char*> texts = {"v + w", "v .* w", "v > w", "x(0:999)", "x(0:n)", "v*2 - w/4", "x(1) = n",
                                      "max(v, w) - min(v)", "mean(v) * stddev(w)", "rotate(v, n)",
                                      "reverse(v)", "v'", "m'", "ramp(2000, n, 1)", "v div 3", "gcd(v, w)",
                                      "rem(v, w)", "v and w", "not v", "if(n, v, w)",
                                      "y = 2*sin(x)^2 + sqrt(abs(v)) - w", "y = n*2 + sqrt(abs(n))"};
    // These borrow temporaries, which come from the heap where the build keeps no pools.
    if (TPrecisionTraits::PoolObjectCount > 0)
        texts.insert(texts.end(), {"x(n:-1:0) = w(0:n)", "m * m", "m(0, :)", "sum(v)", "kurtosis(v)"});
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TRixExpression e;
        AddBorrowedWords(e);
        TVec v, w, x;
        v.Size(2000);
        w.Size(2000);
        x.Size(2000);
        v.Ramp();
        w.Ramp();
        x.Ramp();
        e.DefineVector("v", v);
        e.DefineVector("w", w);
        e.DefineVector("x", x);
        e.DefineMatrix("m")->MatrixValue()->SetIt(2, 2, false, {1, 2, 3, 4});
        TDoubleValue* n = e.DefineDouble("n");
        n->SetDoubleValue(5);
        e.AddExpr(text);
        e.Evaluate();
        const long before = AllocationCount();
        for (int k = 0; k < 50; ++k) {
            n->SetDoubleValue(5 + k);
            e.Evaluate();
        }
        EXPECT_EQ(AllocationCount() - before, 0);
    }
}

// A chain run over pieces keeps its piece vectors from one evaluation to the next.
TEST(OperatorAllocation, NoneInTheWalkByPieces) {
    for (const char* text : {"y = sin(v)*exp(-v/10) + sqrt(abs(v))", "sin(v)*w - v/3"}) {
        SCOPED_TRACE(text);
        TRixExpression e;
        TVec v, w, y;
        v.Size(3 * TPieceWalk::PieceLength + 17);
        w.Size(v.Length());
        v.Ramp();
        w.Ramp();
        e.DefineVector("v", v);
        e.DefineVector("w", w);
        e.DefineVector("y", y);
        e.AddExpr(text);
        e.Evaluate();
        e.Evaluate();
        ASSERT_TRUE(e.ExprItem(0).Pieces.Prepared());
        const long before = AllocationCount();
        for (int k = 0; k < 10; ++k) e.Evaluate();
        EXPECT_EQ(AllocationCount() - before, 0);
    }
}

}  // namespace
}  // namespace test_allocation

}  // namespace builtin_tests
