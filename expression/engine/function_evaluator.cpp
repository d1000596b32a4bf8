/*
 * Keeps one expression engine in step with one streamable context, loading the context into the
 * engine both when it is replaced and before each recalculation.
 */
#include "expression/engine/function_evaluator.h"

#include <mutex>

#include "dsp/components/components_startup.h"
#include "expression/engine/expression_startup.h"
#include "platform/class_registry.h"

const TClassInfo& TRixFunctionEvaluator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixFunctionEvaluator>(
        "TRixFunctionEvaluator", &TRixComponent::StaticClassInfo(),
        [](TPropertyBuilder<TRixFunctionEvaluator>& p) { p.Object("Context", &TRixFunctionEvaluator::Context); });
    return info;
}

TRixFunctionEvaluator::TRixFunctionEvaluator(TComponent* AOwner)
    : TRixComponent(AOwner), FExpr(std::make_unique<TRixExpression>()), FContext(std::make_unique<TExprContext>()) {}

TRixFunctionEvaluator::~TRixFunctionEvaluator() = default;

void TRixFunctionEvaluator::SetContext(const TExprContext& Value) {
    FContext->Assign(Value);
    FExpr->LoadContext(*FContext);
}

TValueRec& TRixFunctionEvaluator::Recalculate() {
    // The mutable Context() lets a caller edit the context without the engine noticing, so it is
    // loaded again before evaluating.
    FExpr->LoadContext(*FContext);
    return FExpr->Evaluate();
}

std::string TRixFunctionEvaluator::GetResultAsString() const { return FExpr->LastResult().AsString(); }

void FunctionEvaluatorStartup() {
    static std::once_flag once;
    // ComponentsStartup goes first because the evaluator's class info names TRixComponent as its
    // parent. If a registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        ComponentsStartup();
        RegisterClass<TRixFunctionEvaluator>();
        RegisterCollectionClass<TVariableCollection>();
    });
}
