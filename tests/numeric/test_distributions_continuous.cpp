/*
 * Checks density, distribution and inverse functions against a table of expected values read from
 * a text file. A map ties each name used in the table to a wrapper that takes a plain list of
 * doubles and converts them to the types of the function behind it. The single test looks up each
 * row's name, calls the wrapper with all values but the last, and compares the result with that
 * last value, under a tolerance chosen by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "numeric/distributions_continuous.h"
#include "numeric/errors.h"
#include "numeric/precision_traits.h"
#include "oracle_table.h"

namespace {

using Args = std::vector<double>;
using Function = std::function<double(const Args&)>;

TSample S(double v) { return static_cast<TSample>(v); }

// Binds NamePDF/CDF/CDFInv of a distribution: the point, then the parameters in order.
template <class... P, size_t... I>
double Call(TSample (*f)(TSample, P...), const Args& v, std::index_sequence<I...>) {
    return f(S(v[0]), static_cast<P>(v[I + 1])...);
}

template <class... P>
void Add(std::map<std::string, Function>& m, const std::string& name, TSample (*f)(TSample, P...)) {
    // The parameter types are deduced from the function pointer, which the wrapper keeps by value,
    // so it outlives this call.
    m[name] = [f](const Args& v) { return Call(f, v, std::index_sequence_for<P...>{}); };
}

std::map<std::string, Function> Functions() {
    std::map<std::string, Function> m;
// The name is used both as text and as part of an identifier: ADD3(Beta) binds BetaPDF, BetaCDF
// and BetaCDFInv under those keys, so all three functions must exist.
#define ADD3(Name) Add(m, #Name "PDF", Name##PDF), Add(m, #Name "CDF", Name##CDF), Add(m, #Name "CDFInv", Name##CDFInv)
    ADD3(Beta); ADD3(ChiSquare); ADD3(Erlang); ADD3(Exp); ADD3(FatigueLife); ADD3(F); ADD3(Gamma);
    ADD3(GenExtValue); ADD3(GenPareto); ADD3(InverseChiSquare); ADD3(InverseGaussian); ADD3(JohnsonSB);
    ADD3(JohnsonUB); ADD3(Laplace); ADD3(Logistic); ADD3(LogNormal); ADD3(LogWeibull); ADD3(Maxwell);
    ADD3(Normal); ADD3(Pareto); ADD3(Power); ADD3(Rayleigh); ADD3(Student); ADD3(Triangular); ADD3(Weibull);
#undef ADD3
    // Bound singly, as ADD3 would require all three forms. A table row for a form not listed here,
    // such as CauchyCDF, fails as unknown.
    Add(m, "CauchyPDF", CauchyPDF);
    Add(m, "CauchyCDFInv", CauchyCDFInv);
    Add(m, "UniformPDF", UniformPDF);
    Add(m, "UniformCDF", UniformCDF);
    Add(m, "BoseEinsteinPDF", BoseEinsteinPDF);
    Add(m, "BoseEinsteinCDF", BoseEinsteinCDF);
    Add(m, "FermiDiracPDF", FermiDiracPDF);
    Add(m, "FermiDiracCDF", FermiDiracCDF);
    // The minimum flag is not a table value but part of the name, as in GumbelMinPDF. Capturing by
    // value keeps each wrapper's own flag after the loop has moved on.
    for (const bool minimum : {true, false}) {
        const std::string side = minimum ? "GumbelMin" : "GumbelMax";
        m[side + "PDF"] = [=](const Args& v) { return GumbelPDF(S(v[0]), S(v[1]), S(v[2]), minimum); };
        m[side + "CDF"] = [=](const Args& v) { return GumbelCDF(S(v[0]), S(v[1]), S(v[2]), minimum); };
        m[side + "CDFInv"] = [=](const Args& v) { return GumbelCDFInv(S(v[0]), S(v[1]), S(v[2]), minimum); };
    }
    return m;
}

// Tolerances of the iterative inverses: the Newton iterations on the beta function stop
// at a relative step of 2^-26, which the transforms of FCDFInv and StudentCDFInv can
// enlarge a few times; the one on the gamma function also stops at an absolute step of
// 1.49e-8; the inverse Gaussian's bisection stops at a bracket of 1.49e-8.
bool CloseEnough(const std::string& name, double got, double expected) {
    const double tol = TPrecisionTraits::DistributionTolerance;
    // The larger bound wins, so a build whose general tolerance is already wider than 1e-7 is not
    // held to a stricter one.
    if (name == "BetaCDFInv" || name == "FCDFInv" || name == "StudentCDFInv")
        return OracleClose(got, expected, std::max(tol, 1e-7));
    // Either test may pass. For an expected value of 1e-9, an error of 1e-8 is large in relative
    // terms but within the absolute stop of the iteration.
    if (name == "GammaCDFInv" || name == "ChiSquareCDFInv" || name == "ErlangCDFInv" || name == "MaxwellCDFInv")
        return OracleClose(got, expected, tol) || std::fabs(got - expected) <= 1.5e-8;
    if (name == "InverseGaussianCDFInv") return std::fabs(got - expected) <= 1.5e-8 + tol * std::fabs(expected);
    return OracleClose(got, expected, tol);
}

}  // namespace

TEST(ContinuousDistributions, AgreeWithOracleTable) {
    const auto functions = Functions();
    const auto rows = ReadOracleTable("distributions_continuous.txt");
    // Without this, an empty or badly cut table would let the loop pass with little or nothing
    // compared.
    ASSERT_GT(rows.size(), 500u);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        const auto f = functions.find(name);
        if (f == functions.end()) {
            ADD_FAILURE() << "unknown function " << name << " in line " << row.line;
            // The remaining rows are still checked after an unknown name.
            continue;
        }
        // A row of four values gives three arguments and one expected result; a row without values
        // would break this range.
        const Args args(row.values.begin(), row.values.end() - 1);
        const double expected = row.values.back(), got = f->second(args);
        EXPECT_TRUE(CloseEnough(name, got, expected)) << name << " (table line " << row.line << "): got " << got << ", expected " << expected;
    }
}
