// The function evaluator: a context recalculated on demand, and kept through a component
// stream.
#include "expression/engine/function_evaluator.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_function_evaluator {
namespace {

// x = 2; y = x^2 with a double x.
void SquareContext(TExprContext& Context) {
    TRixExpression source;
    source.DefineDouble("x")->SetDoubleValue(3);
    source.SetExpressions("x = 2; y = x^2");
    source.RetriveContext(Context);
}

TEST(FunctionEvaluator, RecalculatesItsContext) {
    TRixFunctionEvaluator evaluator(nullptr);
    TExprContext context;
    SquareContext(context);
    evaluator.SetContext(context);
    EXPECT_EQ(evaluator.Recalculate().DoubleValue(), 4);
    EXPECT_EQ(evaluator.ResultAsString(), "4");
    // The engine is rebuilt from the context every time.
    EXPECT_EQ(evaluator.Recalculate().DoubleValue(), 4);
    EXPECT_EQ(evaluator.Expressions().ExprCount(), 2);
}

TEST(FunctionEvaluator, KeepsItsContextThroughAComponentStream) {
    FunctionEvaluatorStartup();
    TRixFunctionEvaluator saved(nullptr), loaded(nullptr);
    TExprContext context;
    SquareContext(context);
    saved.SetContext(context);
    TMemoryStream stream;
    saved.SaveToStream(stream);
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Context().Expression(), saved.Context().Expression());
    EXPECT_EQ(loaded.Recalculate().DoubleValue(), 4);
    EXPECT_EQ(loaded.ResultAsString(), "4");
    // Created by class name, as templates do.
    const TRegisteredClass* registered = GetRegisteredClass("TRixFunctionEvaluator");
    ASSERT_NE(registered, nullptr);
    std::unique_ptr<TComponent> made(registered->Create(nullptr));
    EXPECT_NE(dynamic_cast<TRixFunctionEvaluator*>(made.get()), nullptr);
}

}  // namespace
}  // namespace test_function_evaluator
}  // namespace builtin_tests
