// Once every node has run, evaluating again allocates nothing: results keep their
// objects and the chain is walked without lookups. Counted by replacing operator new in
// this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "numeric/vector/vec.h"
#include "tests/expression/engine/test_words.h"

// The replacements pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> Allocations{0};
}

void* operator new(std::size_t Size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(Size ? Size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

TEST(Allocation, NoneAfterTheFirstEvaluation) {
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    RegisterTestWords(e);
    TVec block;
    block.SetIt({1, 2, 3, 4, 5, 6, 7, 8});
    e.DefineVector("x", block);
    TDoubleValue* k = e.DefineDouble("k");
    k->SetDoubleValue(0.5);
    e.SetExpressions("y = sin(x)*k + x^2 - (0:7); w = max(y) + k*2; -w + probe(y)");
    e.Evaluate();
    const long before = Allocations.load();
    for (int i = 0; i < 100; ++i) {
        k->SetDoubleValue(i);
        e.Evaluate();
    }
    EXPECT_EQ(Allocations.load() - before, 0);
}

}  // namespace
