/*
 * Registers the functions that compute a distribution's mean, variance, skewness and kurtosis and
 * store them in the caller's last four arguments. StatisticsRows ties a name to a library
 * function; templates read the number of inputs off that function's signature and wrap it in a
 * form that takes only arrays. At evaluation StatisticsBody gathers the inputs into one array,
 * calls the row's form and stores the four moments. Adding a distribution takes one table row,
 * provided its library function ends in the four result parameters.
 */
#include "expression/builtins/statistics_builtins.h"

#include <array>
#include <memory>

#include "expression/builtins/detail/library_call.h"
#include "expression/builtins/detail/registration.h"
#include "expression/engine/rix_expression.h"
#include "numeric/distributions/distribution_moments.h"

using namespace builtins_detail;

namespace {

// Four is the need of the longest rows, JohnsonSBStat and JohnsonUBStat. The array is indexed
// unchecked, so a function with more inputs needs a larger value here.
constexpr int MaxInputs = 4;
constexpr int ResultCount = 4;
using TInputs = std::array<double, MaxInputs>;
using TMoments = std::array<TSample, ResultCount>;
using TStatForm = void (*)(const TInputs&, TMoments&);

template <auto F, size_t... I>
void CallStat(const TInputs& in, TMoments& m, std::index_sequence<I...>) {
    F(ArgumentAs<TParamOf<decltype(F), int(I)>>(in[I])..., m[0], m[1], m[2], m[3]);
}
// NormalStat has six parameters, two inputs and four results, so its count is 6 - 4 = 2.
// StatAdapter then expands the indices 0 and 1 into in[0] and in[1].
template <auto F>
constexpr int InputCountOf = TSignature<decltype(F)>::Count - ResultCount;
template <auto F>
void StatAdapter(const TInputs& in, TMoments& m) {
    CallStat<F>(in, m, std::make_index_sequence<size_t(InputCountOf<F>)>());
}

struct TStatisticsRow {
    const char* Name;
    const char* Inputs;
    const char* Distribution;
    int InputCount;
    TStatForm Form;
    // The end of the refusal of an input that is not a real scalar.
    const char* Refusal = " must be real";
};

// The count and the adapter come from the same function, so they can not disagree. Inputs only
// feeds the help text, and nothing compares it with the count.
#define STAT(Name, Inputs, Distribution) {#Name, Inputs, Distribution, InputCountOf<&::Name>, StatAdapter<&::Name>}

const TStatisticsRow StatisticsRows[] = {
    STAT(BernoulliStat, "p", "Bernoulli"),
    STAT(BetaStat, "a, b", "Beta"),
    STAT(BinomStat, "n, p", "Binomial"),
    STAT(CauchyStat, "b, m", "Cauchy"),
    STAT(ChiSquareStat, "Nu", "Chi-square"),
    STAT(ErlangStat, "k, Lambda", "Erlang"),
    STAT(ExponentStat, "Mu", "Exponential"),
    STAT(FatigueLifeStat, "mu, gamma, beta", "Fatigue life"),
    STAT(FStat, "Nu1, Nu2", "F"),
    STAT(GammaStat, "a, b", "Gamma"),
    STAT(GenExtValueStat, "k, mu, sigma", "Generalized extreme value"),
    STAT(GenParetoStat, "k, mu, sigma", "Generalized Pareto"),
    STAT(GeometricStat, "p", "Geometric"),
    STAT(GumbelStat, "mu, beta", "Gumbel"),
    {"HypGeometricStat", "M, K, N", "Hypergeometric", InputCountOf<&::HypGeometricStat>,
     StatAdapter<&::HypGeometricStat>, " must be integer"},
    STAT(InverseChiSquareStat, "Nu", "Inverse chi-square"),
    STAT(InverseGaussianStat, "mu, lambda", "Inverse Gaussian"),
    STAT(JohnsonSBStat, "gamma, delta, lambda, xi", "Johnson SB"),
    STAT(JohnsonUBStat, "gamma, delta, lambda, xi", "Johnson UB"),
    STAT(LaplaceStat, "m, b", "Laplace"),
    STAT(LogarithmicStat, "p", "Logarithmic"),
    STAT(LogisticStat, "m, b", "Logistic"),
    STAT(LogNormalStat, "mu, sigma", "Log-normal"),
    STAT(LogWeibullStat, "a, b", "Log-Weibull"),
    STAT(MaxwellStat, "a", "Maxwell"),
    STAT(NegBinomStat, "R, p", "Negative binomial"),
    STAT(NormalStat, "Mu, Sigma", "Normal"),
    STAT(ParetoStat, "a, b", "Pareto"),
    STAT(PoissonStat, "Lambda", "Poisson"),
    STAT(PowerStat, "alpha, beta", "Power"),
    STAT(RayleighStat, "b", "Rayleigh"),
    STAT(StudentStat, "Nu", "Student"),
    STAT(TriangularStat, "a, b, c", "Triangular"),
    STAT(UniformStat, "a, b", "Uniform"),
    STAT(UniformDStat, "N", "Discrete uniform"),
    STAT(WeibullStat, "a, b", "Weibull"),
    STAT(ZipfStat, "s, N", "Zipf"),
};
#undef STAT


void StatisticsBody(TExprRec& E, const TStatisticsRow& Row) {
    const int n = E.ArgCount;
    // The results are the trailing arguments: with NormalStat n is 6 and they are Args[2] to
    // Args[5].
    for (int k = n - ResultCount; k < n; ++k) E.Args[size_t(k)]->SetValueType(vtDoubleValue);
    TInputs in{};
    for (int k = 0; k < Row.InputCount; ++k) {
        TValueRec& a = *E.Args[size_t(k)];
        // The kind test is the same for each row; only the wording of the refusal differs.
        if (a.ValueType() != vtDoubleValue)
            throw ERixParseError(std::string(Row.Name) + ": parameter " + std::to_string(k + 1) + Row.Refusal);
        in[size_t(k)] = a.DoubleValue();
    }
    E.Res.Undefine();
    E.Res.DefineLogical();
    E.Res.SetLogicalValue(true);
    TMoments m{};
    Row.Form(in, m);
    for (int k = 0; k < ResultCount; ++k) E.Args[size_t(n - ResultCount + k)]->SetDoubleValue(m[size_t(k)]);
}


std::string HelpOf(const TStatisticsRow& Row) {
    return std::string("(AMean, AVariance, ASkewness, AKurtosis) = ") + Row.Name + "(" + Row.Inputs + "): returns " +
           Row.Distribution + " PDF statistics in AMean, AVariance, ASkewness, AKurtosis.";
}

}  // namespace

void RegisterStatisticsBuiltIns(TRixExpression& Engine) {
    // The same index picks the row and the body made for it, so both follow the order of
    // StatisticsRows. The argument count includes the results: 2 + 4 = 6 for NormalStat.
    for (size_t i = 0; i < std::size(StatisticsRows); ++i)
        RegisterFunction(Engine, StatisticsRows[i].Name, StatisticsRows[i].InputCount + ResultCount, TRowBodies<StatisticsRows, StatisticsBody>::Table[i], ResultCount, ResultCount, HelpOf(StatisticsRows[i]));
}

std::vector<TBuiltInName> StatisticsBuiltInNames() {
    std::vector<TBuiltInName> names;
    for (const TStatisticsRow& row : StatisticsRows) names.push_back({row.Name, row.InputCount + ResultCount});
    return names;
}
