#include "expression/builtins/random_numbers.h"

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "platform/random.h"

using namespace builtins_detail;

namespace {

void DrawUniform(TExprRec& E) { E.Res.SetDoubleValue(Random() * 2 - 1); }

// One normal value through a one-element vector of the calling thread's pool.
void DrawNormal(TExprRec& E) {
    TPooled<TVec> one;
    one->Size(1, false);
    one->RandGauss(0, 1);
    E.Res.SetDoubleValue((*one)[0]);
}

// Res a double, the draw stored as the node's routine (kept while the argument kinds
// stay) and called.
void Start(TExprRec& E, TExprFunc Draw) {
    PrepareResult(E.Res, vtDoubleValue);
    E.BindVariant(Draw);
    Draw(E);
}

void Uniform(TExprRec& E) { Start(E, DrawUniform); }
void Normal(TExprRec& E) { Start(E, DrawNormal); }

}  // namespace

void RegisterRandomFunctions(TRixExpression& Engine) {
    Engine.DefineVaryingFunction("random", Uniform, 0, "random(): random values from range -1..1");
    Engine.DefineVaryingFunction(
        "randomg", Normal, 0,
        "randomg(): random value with Gaussian distribution with standard params - Mean = 0, StdDev = 1");
    // randg's two arguments are evaluated and not read: it draws as randomg does.
    Engine.DefineVaryingFunction(
        "randg", Normal, 2,
        "randg(): random value with Gaussian distribution with standard params - Mean = 0, StdDev = 1");
}
