#include "expression/builtins/random_numbers.h"

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "platform/random.h"

using namespace builtins_detail;

namespace {

void DrawUniform(TExprRec& E) { E.Res.SetDoubleValue(Random() * 2 - 1); }

// One normal value through a one-element vector of the calling thread's pool.
double NormalDraw(double Mean, double StdDev) {
    TPooled<TVec> one;
    one->Size(1, false);
    one->RandGauss(Mean, StdDev);
    return (*one)[0];
}

void DrawNormal(TExprRec& E) { E.Res.SetDoubleValue(NormalDraw(0, 1)); }

void DrawNormalOf(TExprRec& E) {
    E.Res.SetDoubleValue(NormalDraw(0, 1) * E.Args[1]->DoubleValue() + E.Args[0]->DoubleValue());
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

void NormalOf(TExprRec& E) {
    if (E.ArgCount < 2) throw ERixParseError("Syntax error: function or operand has too few arguments");
    for (int k = 0; k < 2; ++k) {
        const TValueType kind = E.Args[size_t(k)]->ValueType();
        if (kind == vtUndefined) throw ERixParseError("Unrecognized function or undefined variable!");
        if (kind != vtDoubleValue) throw ERixParseError("randg: mu and sigma must be real scalars");
    }
    Start(E, DrawNormalOf);
}

}  // namespace

void RegisterRandomFunctions(TRixExpression& Engine) {
    Engine.DefineVaryingFunction("random", Uniform, 0, "random(): random values from range -1..1");
    Engine.DefineVaryingFunction(
        "randomg", Normal, 0,
        "randomg(): random value with Gaussian distribution with standard params - Mean = 0, StdDev = 1");
    Engine.DefineVaryingFunction("randg", NormalOf, 2,
                                 "randg(mu, sigma): random value with Gaussian distribution of mean mu and "
                                 "standard deviation sigma");
}
