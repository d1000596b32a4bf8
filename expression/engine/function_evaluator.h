// TRixFunctionEvaluator: one expression engine and one context (the expressions text and
// the variables with their values) as a streamable component, recalculated on demand.
// The context is the stored state; the engine is rebuilt from it by SetContext and by
// every Recalculate.
#pragma once

#include <memory>
#include <string>

#include "dsp/components/rix_component.h"
#include "expression/engine/expr_context.h"
#include "expression/engine/rix_expression.h"

class TRixFunctionEvaluator : public TRixComponent {
    WAVEMIRE_PUBLISHED(TRixFunctionEvaluator)

    explicit TRixFunctionEvaluator(TComponent* AOwner);
    ~TRixFunctionEvaluator() override;

    const TExprContext& Context() const { return *FContext; }

    TExprContext& Context() { return *FContext; }
    // Copies Value into the owned context and loads it into the engine.
    void SetContext(const TExprContext& Value);
    const TRixExpression& Expressions() const { return *FExpr; }
    TRixExpression& Expressions() { return *FExpr; }
    // Loads the context into the engine (recompiling every expression) and evaluates all
    // expressions; answers the last one's result.
    TValueRec& Recalculate();
    // The text of the engine's last result (recalculate first).
    std::string ResultAsString() const { return GetResultAsString(); }
    std::string GetResultAsString() const;

private:
    std::unique_ptr<TRixExpression> FExpr;
    std::unique_ptr<TExprContext> FContext;
};

// Registers TRixFunctionEvaluator and TVariableCollection for streaming (once); also
// declared alone in expression_startup.h.
void FunctionEvaluatorStartup();
