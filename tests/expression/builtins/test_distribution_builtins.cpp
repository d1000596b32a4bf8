// The distribution and statistics built-ins: every distribution built-in at a real scalar,
// a vector and a 2 x 3 matrix point against scipy (tools/expression/
// distribution_builtins_reference.py), the statistics against the library's moment table,
// and the checks, roundings and refusals of both families.
#include "expression/builtins/distribution_builtins.h"
#include "expression/builtins/statistics_builtins.h"
#include "numeric/core/precision_traits.h"
#include "platform/string_list.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_distribution_builtins {
namespace {

// The fixture binds the tested point to the engine variable x and reads the four results of a
// statistics call back from the variables m, v, s and k, so a test that uses DefinePoint or
// Moments must not rely on other values under those names.
class DistributionBuiltIns : public BuiltinTest {
protected:
    // The point x: a real scalar, or a vector or 2 x 3 matrix of the values.
    void DefinePoint(const std::string& Shape, const std::vector<double>& Points) {
        // Shape is the text ShapeOf gives for a value, since the scipy test compares the result's
        // shape with the same field. "s" reads just the first point, and at() throws if there is
        // none.
        if (Shape == "s") {
            e.DefineDouble("x")->SetDoubleValue(Points.at(0));
        } else if (Shape[0] == 'v') {
            // The vector takes its length from Points, and its elements are narrowed to TSample,
            // the element type of the build.
            TVec& v = *e.DefineVector("x")->VectorValue();
            v.Size(int(Points.size()), false);
            for (size_t k = 0; k < Points.size(); ++k) v.Values()[k] = TSample(Points[k]);
        } else {
            // The size is fixed at 2 x 3 while the loop runs over Points, so the caller must pass
            // six values: fewer leave elements unset, more would write past the storage.
            TRix& m = *e.DefineMatrix("x")->MatrixValue();
            m.Size(2, 3, false);
            for (size_t k = 0; k < Points.size(); ++k) m.Values()[k] = TSample(Points[k]);
        }
    }
    // "(m, v, s, k) = Text" evaluated: the four results and the call's value.
    std::vector<double> Moments(const std::string& Call, bool* Value = nullptr) {
        // The moments come from the assigned variables, not from the value of the call, which is a
        // logical. Value becomes true only if the result is of logical kind and true.
        TValueRec& r = Eval("(m, v, s, k) = " + Call);
        if (Value) *Value = r.ValueType() == vtLogicalValue && r.LogicalValue();
        std::vector<double> out;
        for (const char* name : {"m", "v", "s", "k"}) out.push_back(e.VarByName(name)->DoubleValue());
        return out;
    }
};

// Seventeen significant digits identify a double uniquely, so the engine parses back the same
// parameter that the reference table holds. The longest such text has 24 characters and fits the
// buffer.
std::string Format17(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}
// Replaces the first "%s" only. A pattern without one makes find return npos, and replace then
// throws std::out_of_range.
std::string Substitute(const char* Pattern, const char* Point) {
    std::string s = Pattern;
    return s.replace(s.find("%s"), 2, Point);
}

// The library's iterative inverses stop at their own steps: a relative 2^-26 on the beta
// function (enlarged a few times by the F and Student transforms), an absolute 1.49e-8
// on the gamma function and the inverse Gaussian's bisection bracket.
bool CloseEnough(const std::string& Name, double got, double want) {
    // The build's own tolerance is the starting point; the branches below only widen it for the
    // routines that iterate.
    const double tol = TPrecisionTraits::DistributionTolerance;
    // A median of zero: the oracle's rounding residue.
    if (want != 0 && std::fabs(want) < 1e-15) return std::fabs(got) < 1e-15;
    // 2^-26 is about 1.5e-8, so 1e-7 leaves room for an enlargement of between six and seven
    // times. The max keeps a build with a coarser tolerance from being held to 1e-7.
    if (Name == "BetaCDFInv" || Name == "FCDFInv" || Name == "StudentCDFInv")
        return OracleClose(got, want, std::max(tol, 1e-7));
    // An absolute stopping step weighs more the smaller the answer is: at want = 0.001 an error of
    // 1.5e-8 is already a relative 1.5e-5. Either bound is therefore enough.
    if (Name == "GammaCDFInv" || Name == "ChiSquareCDFInv" || Name == "ErlangCDFInv" || Name == "MaxwellCDFInv" ||
        Name == "InverseChiSquareCDFInv" || Name == "InverseGaussianCDFInv")
        return OracleClose(got, want, tol) || std::fabs(got - want) <= 1.5e-8 + tol * std::fabs(want);
    return OracleClose(got, want, tol);
}

// Splits at white space, so an empty field gives an empty list, as for a distribution without
// parameters. std::stod throws on a word that does not start with a number.
std::vector<double> Numbers(const std::string& Text) {
    std::vector<double> out;
    std::istringstream in(Text);
    for (std::string t; in >> t;) out.push_back(std::stod(t));
    return out;
}

// Each row of the table is one call at one shape of point. The point goes in through the variable
// x and the parameters as literals in the text, so a row named NormalPDF with parameters 0 and 1
// evaluates "NormalPDF(x, 0, 1)".
TEST_F(DistributionBuiltIns, ScalarVectorAndMatrixPointsAgreeWithScipy) {
    std::ifstream in(TestDataPath("expression/builtins/distribution_builtins.txt"));
    ASSERT_TRUE(in.good());
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitFields(line, '\t');
        // The fields are name, parameters, shape, points and wanted values; the count is asserted
        // because the next lines index all five.
        ASSERT_EQ(f.size(), 5u) << line;
        const std::vector<double> params = Numbers(f[1]), points = Numbers(f[3]), want = Numbers(f[4]);
        DefinePoint(f[2], points);
        std::string call = f[0] + "(x";
        for (double p : params) call += ", " + Format17(p);
        call += ")";
        SCOPED_TRACE(call + " at " + f[2]);
        // A pointer, because the result is needed after the try block. A call that raises is
        // reported and skipped without being counted, so the remaining rows are still checked.
        TValueRec* r = nullptr;
        try {
            r = &Eval(call);
        } catch (const std::exception& x) {
            ADD_FAILURE() << "raised " << x.what();
            continue;
        }
        EXPECT_EQ(ShapeOf(*r), f[2]);
        const std::vector<C> got = ValuesOf(*r);
        // Asserted before the loop, which indexes want by the size of got.
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(CloseEnough(f[0], got[k].real(), want[k])) << k << ": " << got[k].real() << " vs " << want[k];
        ++rows;
    }
    // Three shapes for each of the 115 built-ins. The exact count also catches a table cut short,
    // which the loop alone would pass.
    EXPECT_EQ(rows, 3 * 115);
}

TEST_F(DistributionBuiltIns, IntegerPointsAndParametersRoundHalvesToEven) {
    // 2.5 rounds to 2, and C(4, 2) / 2^4 = 6 / 16 = 0.375; rounding up to 3 would give 0.25.
    EXPECT_DOUBLE_EQ(Eval("BinomPDF(2.5, 4, 0.5)").DoubleValue(), 0.375);
    // The scalar Poisson point rounds (2.6 -> 3), the library's vector form truncates (-> 2).
    EXPECT_DOUBLE_EQ(Eval("PoissonPDF(2.6, 1)").DoubleValue(), std::exp(-1.0) / 6);
    e.DefineVector("w")->VectorValue()->SetIt({2.6});
    // 1 / (2! e) is about 0.18394 and 1 / (3! e) about 0.06131, so the bound of 1e-6 clearly tells
    // truncation from rounding.
    EXPECT_NEAR(Values("PoissonPDF(w, 1)")[0].real(), std::exp(-1.0) / 2, 1e-6);
    // Nu 2.5 -> 2 and 3.5 -> 4.
    EXPECT_DOUBLE_EQ(Eval("ChiSquarePDF(1.5, 2.5)").DoubleValue(), Eval("ChiSquarePDF(1.5, 2)").DoubleValue());
    // The two cases need each other: 2.5 -> 2 excludes rounding halves up, and 3.5 -> 4 excludes
    // truncation.
    EXPECT_DOUBLE_EQ(Eval("StudentCDF(0.5, 3.5)").DoubleValue(), Eval("StudentCDF(0.5, 4)").DoubleValue());
    // Gumbel's fourth argument is a truth value: > 0 or NaN selects the minimum form.
    EXPECT_DOUBLE_EQ(Eval("GumbelCDF(0.5, 0, 1, 0.25)").DoubleValue(), Eval("GumbelCDF(0.5, 0, 1, 1)").DoubleValue());
    EXPECT_DOUBLE_EQ(Eval("GumbelCDF(0.5, 0, 1, nan)").DoubleValue(), Eval("GumbelCDF(0.5, 0, 1, 1)").DoubleValue());
    EXPECT_DOUBLE_EQ(Eval("GumbelCDF(0.5, 0, 1, -1)").DoubleValue(), Eval("GumbelCDF(0.5, 0, 1, 0)").DoubleValue());
    // Without this inequality the three checks above would also pass if the fourth argument were
    // ignored.
    EXPECT_NE(Eval("GumbelCDF(0.5, 0, 1, 0)").DoubleValue(), Eval("GumbelCDF(0.5, 0, 1, 1)").DoubleValue());
}

// NaN, infinities and numbers beyond the int range become the integer indefinite, the
// lowest int, where the routine takes an integer: a count or a point far below any support.
TEST_F(DistributionBuiltIns, IntegerArgumentsBeyondTheIntRangeTakeTheIndefinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The position of the bad argument decides the answer: as a count or degrees of freedom the
    // lowest int gives NaN, as a point it gives 0. BinomCDF(1e10, 5, 0.5) is thus 0, not the 1
    // expected of a point above the support. The last case passes the lowest int itself.
    const std::pair<const char*, double> cases[] = {
        {"BinomCDF(3, nan, 0.5)", nan},       {"BinomCDF(3, 1e10, 0.5)", nan},
        {"BinomCDF(1e10, 5, 0.5)", 0},        {"BinomPDF(-inf, 5, 0.5)", 0},
        {"PoissonPDF(1e10, 3)", 0},           {"ChiSquareCDF(2, 1e10)", nan},
        {"UniformDCDF(2, inf)", nan},         {"ZipfCDF(2, 1.5, 1e10)", nan},
        {"BinomCDF(3, -2147483648, 0.5)", nan},
    };
    for (const auto& [text, want] : cases) {
        const double got = Eval(text).DoubleValue();
        // NaN is unequal to itself, so EXPECT_EQ could not check the NaN cases.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << text << " gave " << got;
        else
            EXPECT_EQ(got, want) << text;
    }
    // The statistics: the count of BinomStat and the degrees of freedom of StudentStat.
    for (const char* call : {"BinomStat(nan, 0.5)", "BinomStat(1e10, 0.5)", "StudentStat(1e10)"}) {
        std::string lowest = call;
        // Swaps the first argument, the text between "(" and the first "," or ")": "BinomStat(nan,
        // 0.5)" becomes "BinomStat(-2147483648, 0.5)". Searching for ")" too covers the single
        // argument of StudentStat.
        lowest.replace(lowest.find('(') + 1, lowest.find_first_of(",)") - lowest.find('(') - 1, "-2147483648");
        // Moments returns copies, so the second call may overwrite the engine's variables without
        // touching got.
        const auto got = Moments(call), want = Moments(lowest);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(got[k] == want[k] || (std::isnan(got[k]) && std::isnan(want[k]))) << call << " " << k;
        EXPECT_TRUE(std::isnan(got[0])) << call;
    }
}

TEST_F(DistributionBuiltIns, ScalarAndOneElementVectorAgree) {
    // 0.75 is exact in float and double alike, so the scalar and the vector element are the same
    // number in either build.
    e.DefineVector("w")->VectorValue()->SetIt({0.75});
    for (const char* args : {"FatigueLifePDF(%s, 0.5, 1, 2)", "JohnsonUBCDF(%s, 0.5, 1.5, 2, -1)",
                             "InverseChiSquareCDFInv(%s, 3)", "GenParetoCDF(%s, 0.25, 0, 2)"}) {
        const double scalar = Eval(Substitute(args, "0.75")).DoubleValue();
        EXPECT_TRUE(OracleClose(Values(Substitute(args, "w"))[0].real(), scalar, TPrecisionTraits::DistributionTolerance))
            << args;
    }
}

// For CauchyCDF, (2 - 0.5) / 1.5 = 1 and atan(1) / pi + 1/2 = 0.75.
TEST_F(DistributionBuiltIns, CauchyCDFAndUniformCDFInvComputeTheirOwnFunctions) {
    // scipy.stats.cauchy.cdf(2, loc=0.5, scale=1.5) and uniform.ppf(0.25, loc=-2, scale=5.5).
    EXPECT_NEAR(Eval("CauchyCDF(2, 0.5, 1.5)").DoubleValue(), 0.75, 1e-15);
    // The built-in takes the upper bound where scipy takes the width: -2 + 0.25 * (3.5 + 2) =
    // -0.625.
    EXPECT_NEAR(Eval("UniformCDFInv(0.25, -2, 3.5)").DoubleValue(), -0.625, 1e-15);
    // At a scalar point a zero scale, a probability above 1 and an empty interval give NaN. A
    // vector point with bad bounds raises instead, as the " A >=B " case of the refusals shows.
    EXPECT_TRUE(std::isnan(Eval("CauchyCDF(2, 0.5, 0)").DoubleValue()));
    EXPECT_TRUE(std::isnan(Eval("UniformCDFInv(1.5, 0, 1)").DoubleValue()));
    EXPECT_TRUE(std::isnan(Eval("UniformCDFInv(0.5, 1, 1)").DoubleValue()));
}

TEST_F(DistributionBuiltIns, RefusalsRaiseTheirMessages) {
    e.DefineVector("v")->VectorValue()->SetIt({0.25, 0.5});
    // The vector is complex as a whole although its second element has no imaginary part.
    e.DefineVector("u")->VectorValue()->SetCplx({TCplx(0.25, 1), TCplx(0.5, 0)});
    e.DefineComplex("z")->SetComplexValue(TCplx(0.5, 1));
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"NormalPDF(0, v, 1)", "NormalPDF: second and third parameters must be a real number!"},
        {"ExpPDF(1, v)", "ExpPDF: second parameter must be a real number!"},
        {"GumbelPDF(1, 0, 1, v)", "GumbelPDF: second, third and fourth parameters must be a real number!"},
        {"StudentPDF(1, z)", "StudentPDF: second parameter must be an integer number!"},
        {"FCDF(1, 2, v)", "FCDF: second and third parameters must be an integer number!"},
        {"HypGeometricPDF(1, 20, 7, v)", "HypGeometricPDF: second, third and fourth parameters must be integers!"},
        {"HypGeometricCDFInv(0.5, 20, 7, v)",
         "HypGeometricCDFInv: second, third and fourth parameters must be a real number!"},
        {"ZipfPDF(1, 1.5, v)", "ZipfPDF: second parameter must be real and third a real number!"},
        {"NormalCDF(z, 0, 1)", "Unsupported value types: normalcdf ( complex )"},
        // Complex points: the library's guarded vector forms and the element loops alike.
        {"BetaPDF(u, 2, 3)", " X.Complex = true "},
        {"NormalCDFInv(u, 0, 1)", " P.Complex = true "},
        {"NormalPDF(u, 0, 1)", " X.Complex = true "},
        {"BernoulliPDF(u, 0.5)", " X.Complex = true "},
        {"InverseChiSquareCDFInv(u, 3)", " P.Complex = true "},
        {"ExpPDF(v, -1)", "mu <= 0"},
        {"UniformCDFInv(v, 1, 0)", " A >=B "},
        {"UniformCDFInv(u, 0, 1)", " P.Complex = true "},
        {"CauchyCDF(u, 0, 1)", " X.Complex = true "},
    };
    // The whole text is compared, including the blanks around the library's messages and the
    // differing wording of the parameter messages.
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

TEST_F(DistributionBuiltIns, StatisticsAgreeWithTheMomentTable) {
    const auto rows = ReadOracleTable("distribution_moments.txt");
    // An empty or shortened table would otherwise pass without a single comparison.
    ASSERT_GT(rows.size(), 100u);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        std::string call = name + "(";
        // The last four values of a row are the wanted moments and those before them the
        // parameters: with six values, k takes 0 and 1. Writing k + 4 < size avoids the unsigned
        // wrap-around that size - 4 would have on a short row.
        for (size_t k = 0; k + 4 < row.values.size(); ++k) call += std::string(k ? ", " : "") + Format17(row.values[k]);
        call += ")";
        SCOPED_TRACE(call);
        bool value = false;
        const std::vector<double> got = Moments(call, &value);
        EXPECT_TRUE(value);
        for (int i = 0; i < 4; ++i) {
            const double want = row.values[row.values.size() - 4 + size_t(i)];
            // Index 2 is the skewness, which for a Gumbel distribution is 12 sqrt(6) zeta(3) /
            // pi^3 in magnitude, about 1.14. Only this moment of the two gets the 1e-8 floor; the
            // max never tightens the build's tolerance.
            const bool zeta3 = i == 2 && (name == "GumbelStat" || name == "LogWeibullStat");
            EXPECT_TRUE(OracleClose(got[size_t(i)], want, std::max(TPrecisionTraits::DistributionTolerance, zeta3 ? 1e-8 : 0.0)))
                << i << ": " << got[size_t(i)] << " vs " << want;
        }
    }
}

TEST_F(DistributionBuiltIns, StatisticsFixedValuesAndRefusals) {
    // The fourth moment is the excess kurtosis: 6 for the exponential and 0 for the normal
    // distribution, whose plain kurtosis is 3.
    EXPECT_EQ(Moments("ExponentStat(2)"), (std::vector<double>{2, 4, 2, 6}));
    EXPECT_EQ(Moments("NormalStat(0, 1)"), (std::vector<double>{0, 1, 0, 0}));
    const auto uniform = Moments("UniformStat(0, 1)");
    EXPECT_NEAR(uniform[1], 1.0 / 12, 1e-7);
    EXPECT_NEAR(uniform[3], -1.2, 1e-6);
    bool value = false;
    // A negative sigma is no refusal: all four results become NaN and the call still returns true.
    for (double m : Moments("NormalStat(0, -1)", &value)) EXPECT_TRUE(std::isnan(m));
    EXPECT_TRUE(value);
    // FStat(2.5, 10) computes with Nu1 = 2: mean 10/8.
    EXPECT_DOUBLE_EQ(Moments("FStat(2.5, 10)")[0], Moments("FStat(2, 10)")[0]);
    // The messages number the parameters from 1, counting the arguments on the right and not the
    // result variables.
    EXPECT_EQ(Raised("(m, v, s, k) = BinomStat(1:4, 0.5)"), "BinomStat: parameter 1 must be real");
    EXPECT_EQ(Raised("(m, v, s, k) = NormalStat(0, cplx(1, 1))"), "NormalStat: parameter 2 must be real");
    EXPECT_EQ(Raised("(m, v, s, k) = HypGeometricStat(20, 7, 1:2)"), "HypGeometricStat: parameter 3 must be integer");
    // The results must be variables: a constant there would change for every later text.
    e.DefineDoubleConstant("fixed", 2.5);
    // Only the fact of a refusal is checked, not its text; the next line checks that the constant
    // kept its value.
    EXPECT_NE(Raised("(m, v, s, fixed) = NormalStat(0, 1)"), "");
    EXPECT_DOUBLE_EQ(Eval("fixed").DoubleValue(), 2.5);
}

TEST_F(DistributionBuiltIns, RegisteredWithTheirArgumentCountsAndHelp) {
    // The same 115 stands in the row count of the scipy test, so a new distribution built-in
    // changes both numbers and needs its three table rows.
    EXPECT_EQ(DistributionBuiltInNames().size(), 115u);
    EXPECT_EQ(StatisticsBuiltInNames().size(), 37u);
    TStringList names, help;
    e.GetFuncList(&names, &help, true);
    bool found = false;
    // The search makes no assumption about the order of the list, but the help text must match in
    // full.
    for (int k = 0; k < help.Count(); ++k)
        found = found || help.Strings(k) == "(AMean, AVariance, ASkewness, AKurtosis) = NormalStat(Mu, Sigma): returns Normal PDF "
                                    "statistics in AMean, AVariance, ASkewness, AKurtosis.";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace test_distribution_builtins
}  // namespace builtin_tests
