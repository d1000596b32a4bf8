// The special-function built-ins against the numeric library's table (tests/data/
// special_functions.txt, made from scipy.special and mpmath), per scalar and element by
// element over vectors and matrices, and their kind and length rules.
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_special_function_builtins {
namespace {

// Turns oracle rows into calls of the expression engine and compares what comes back with the
// stored results. TableCases reads the rows, ScalarCall writes one as expression text, and Close
// decides whether two numbers agree. The scalar test evaluates one call per row, while the element
// test puts the same arguments into engine variables and evaluates one call for many rows. The
// remaining tests use fixed texts for fractional arguments, result types, shapes and error
// messages, and need no table. Variables must be defined in the fixture's engine before the text
// that names them is evaluated.
class SpecialFunctions : public BuiltinTest {};

// Seventeen significant digits bring a double back unchanged when the text is parsed as a double,
// so the call carries the table's own argument. The longest such text, as in
// -1.2345678901234567e-308, has 24 characters and fits the buffer.
std::string Number(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The larger of the two bounds applies, so a build with a coarser SpecialTolerance gets that one
// and no build is held to less than 1e-12.
bool Close(double got, double want) {
    return OracleClose(got, want, std::max(TPrecisionTraits::SpecialTolerance, 1e-12));
}

// The table's rows of the functions computed here, as (expression, expected re, im).
struct TCase {
    // The table's first word, which may carry a final C that ScalarCall removes before calling.
    std::string Name;
    std::vector<double> Args;
    C Want;
};

std::vector<TCase> TableCases() {
    std::vector<TCase> cases;
    for (const auto& row : ReadOracleTable("special_functions.txt")) {
        const std::string& name = row.words.at(0);
        if (name.rfind("Erf", 0) == 0) continue;
        // These rows end in two result numbers, the real and the imaginary part; the others end in
        // one.
        const bool complex = name == "IGammaC" || name == "JGammaC" || name.rfind("Dirichlet", 0) == 0 ||
                             name == "RiemannZeta";
        // What precedes the result is arguments: an IGammaC row of 5 values has 5 - 2 = 3, a Beta
        // row of 3 values has 3 - 1 = 2. A row must hold at least its result, since the
        // subtraction is unsigned.
        const size_t nargs = row.values.size() - (complex ? 2 : 1);
        TCase c{name, std::vector<double>(row.values.begin(), row.values.begin() + long(nargs)), {}};
        c.Want = complex ? C(row.values[nargs], row.values[nargs + 1]) : C(row.values[nargs], 0);
        cases.push_back(c);
    }
    return cases;
}

// The call of a case with its scalar arguments.
std::string ScalarCall(const TCase& c) {
    const auto& a = c.Args;
    // The first six letters are the callable name, and the last two numbers form one complex
    // argument: IGammaC with 1, 0.5, 1 becomes IGamma(1, cplx(0.5, 1)).
    if (c.Name == "IGammaC" || c.Name == "JGammaC")
        return c.Name.substr(0, 6) + "(" + Number(a[0]) + ", cplx(" + Number(a[1]) + ", " + Number(a[2]) + "))";
    // Two numbers are the parts of a single complex argument here, as in RiemannZeta(cplx(3, 1)).
    // Rows of these functions with another count fall through to the plain list below.
    if (a.size() == 2 && (c.Name.rfind("Dirichlet", 0) == 0 || c.Name == "RiemannZeta"))
        return c.Name + "(cplx(" + Number(a[0]) + ", " + Number(a[1]) + "))";
    std::string call = c.Name + "(";
    for (size_t k = 0; k < a.size(); ++k) call += (k ? ", " : "") + Number(a[k]);
    return call + ")";
}

TEST_F(SpecialFunctions, ScalarsAgreeWithTheLibraryTable) {
    const auto cases = TableCases();
    // A shortened table would otherwise let the loop pass with little or nothing compared.
    ASSERT_GT(cases.size(), 100u);
    for (const auto& c : cases) {
        const std::string call = ScalarCall(c);
        SCOPED_TRACE(call);
        std::vector<C> got;
        // An exception is recorded as a failure of this row and the loop goes on, so one refused
        // call does not hide the rest.
        try {
            got = Values(call);
        } catch (const std::exception& x) {
            ADD_FAILURE() << x.what();
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        // For a real function the expected imaginary part is 0, so a stray imaginary part fails
        // too.
        EXPECT_TRUE(Close(got[0].real(), c.Want.real()) && Close(got[0].imag(), c.Want.imag()))
            << got[0] << " vs " << c.Want;
    }
}

// Every row of one function at once: argument k of all rows as the vector ak (or, for
// a 6-row function, a 2 x 3 matrix), which must give the rows' values element by element.
TEST_F(SpecialFunctions, ElementsOfVectorsAndMatricesAgreeWithTheLibraryTable) {
    const auto cases = TableCases();
    // Names are compared whole below, so IGamma does not pick up the IGammaC rows, whose complex
    // argument would not fit the real variables.
    for (const char* name : {"Binomial", "Beta", "BetaIncomplete", "GammaSer", "GammaFrac", "IGamma", "JGamma"}) {
        for (bool matrix : {false, true}) {
            std::vector<const TCase*> rows;
            for (const auto& c : cases)
                if (c.Name == name && rows.size() < (matrix ? 6u : 99u)) rows.push_back(&c);
            // A 2 x 3 matrix needs six rows. The vector pass needs at least one, because rows[0]
            // gives the argument count.
            if (matrix && rows.size() < 6) continue;
            const size_t nargs = rows[0]->Args.size();
            std::string call = std::string(name) + "(";
            for (size_t k = 0; k < nargs; ++k) {
                const std::string var = "a" + std::to_string(k);
                if (matrix) {
                    TRix& m = *e.DefineMatrix(var)->MatrixValue();
                    m.Size(2, 3, false);
                    // Row i goes to position i of the storage, the order in which the results are
                    // compared below.
                    for (size_t i = 0; i < 6; ++i) m.Values()[i] = TSample(rows[i]->Args[k]);
                } else {
                    TVec& v = *e.DefineVector(var)->VectorValue();
                    v.Size(int(rows.size()), false);
                    for (size_t i = 0; i < rows.size(); ++i) v.Values()[i] = TSample(rows[i]->Args[k]);
                }
                call += (k ? ", " : "") + var;
            }
            call += ")";
            SCOPED_TRACE(call + (matrix ? " over matrices" : " over vectors"));
            TValueRec& r = Eval(call);
            EXPECT_EQ(ShapeOf(r), matrix ? "m 2 3" : "v " + std::to_string(rows.size()));
            const auto got = ValuesOf(r);
            // Stops the test before the loop could index past the shorter list.
            ASSERT_EQ(got.size(), rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                // The float build stores the arguments as samples: compare with the scalar form there.
                const double want = TPrecisionTraits::Single ? Values(ScalarCall(*rows[i]))[0].real() : rows[i]->Want.real();
                EXPECT_TRUE(Close(got[i].real(), want)) << i << ": " << got[i] << " vs " << want;
            }
        }
    }
}

TEST_F(SpecialFunctions, EdgeValues) {
    EXPECT_EQ(Eval("Binomial(5, 2)").DoubleValue(), 10);
    // The fraction is dropped, not carried into the formula: 4.5 counts as 4, and 4*3/2 = 6.
    EXPECT_EQ(Eval("Binomial(4.5, 2)").DoubleValue(), 6);
    // 2.5 counts as 2 terms: 1 + 1/2 = 1.5.
    EXPECT_DOUBLE_EQ(Eval("Harmonic(2.5)").DoubleValue(), 1.5);
    EXPECT_NEAR(Eval("GenHarmonic(3, 2)").DoubleValue(), 1 + 0.25 + 1.0 / 9, TPrecisionTraits::SpecialTolerance);
    EXPECT_EQ(Eval("IGamma(1, cplx(0.5, 1))").ValueType(), vtComplexValue);
    // The argument's type decides the result's type, so a zero imaginary part still gives a
    // complex value.
    EXPECT_EQ(Eval("DirichletEta(cplx(0.5, 0))").ValueType(), vtComplexValue);
    // RiemannZeta(z, 2.5) uses 2 terms.
    EXPECT_EQ(Values("RiemannZeta(cplx(3, 1), 2.5)"), Values("RiemannZeta(cplx(3, 1), 2)"));
    // Six a values pair with a 2 x 3 x in storage order; a matrix a with a vector x too.
    e.DefineVector("a6")->VectorValue()->SetIt({0.5, 1, 1.5, 2, 2.5, 3});
    e.DefineMatrix("x6")->MatrixValue()->SetIt(2, 3, false, {0.25, 0.5, 1, 2, 3, 4});
    e.DefineMatrix("m6")->MatrixValue()->SetIt(2, 3, false, {0.5, 1, 1.5, 2, 2.5, 3});
    e.DefineVector("v6")->VectorValue()->SetIt({0.25, 0.5, 1, 2, 3, 4});
    // The result takes the matrix's shape whichever of the two arguments is the matrix.
    EXPECT_EQ(ShapeOf(Eval("GammaSer(a6, x6)")), "m 2 3");
    EXPECT_EQ(ShapeOf(Eval("GammaSer(m6, v6)")), "m 2 3");
    EXPECT_EQ(Values("GammaSer(m6, v6)"), Values("GammaSer(a6, x6)"));
    // Position 4 pairs the fifth entries of both operands, a = 2.5 and x = 3.
    EXPECT_DOUBLE_EQ(Values("GammaSer(a6, x6)")[4].real(), Eval("GammaSer(2.5, 3)").DoubleValue());
}

// NaN, infinities and numbers beyond the int range become the integer indefinite, the
// lowest int, where the routine takes an integer: no binomial coefficient, an empty sum.
TEST_F(SpecialFunctions, IntegerArgumentsBeyondTheIntRangeTakeTheIndefinite) {
    const std::pair<const char*, double> cases[] = {
        {"Binomial(nan, 0)", 0},     {"Binomial(1e10, 1)", 0}, {"Binomial(-inf, 0)", 0},
        {"Binomial(5, 1e10)", 0},    {"Harmonic(1e10)", 0},    {"Harmonic(inf)", 0},
        {"GenHarmonic(3e9, 2)", 0},  {"Harmonic(-2147483648)", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Eval(text).DoubleValue(), want) << text;
    // The same conversion is checked per element: the outer two give empty sums, and the 2 between
    // them still gives 1 + 1/2.
    e.DefineVector("hw")->VectorValue()->SetIt({1e10, 2, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(ValuesOf(Eval("Harmonic(hw)")), Reals({0, 1.5, 0}));
}

TEST_F(SpecialFunctions, RealDataCountAsComplexInTheZetaFamily) {
    e.DefineVector("r")->VectorValue()->SetIt({2, 0.5, 3});
    for (const char* name : {"DirichletBeta", "DirichletLambda", "DirichletEta", "RiemannZeta"}) {
        const std::string fn = name;
        TValueRec& r = Eval(fn + "(r)");
        ASSERT_EQ(ShapeOf(r), "v 3");
        ASSERT_TRUE(r.VectorValue()->Complex());
        const auto got = ValuesOf(r);
        // The element 0.5 must equal the scalar call exactly, without a tolerance.
        EXPECT_EQ(got[1], Values(fn + "(cplx(0.5, 0))")[0]) << name;
    }
    EXPECT_EQ(Values("RiemannZeta(r)")[0], Values("RiemannZeta(cplx(2, 0))")[0]);
}

TEST_F(SpecialFunctions, RefusalsRaiseTheirMessages) {
    e.DefineVector("v3")->VectorValue()->SetIt({1, 2, 3});
    e.DefineVector("v4")->VectorValue()->SetIt({1, 2, 3, 4});
    e.DefineVector("u3")->VectorValue()->SetCplx({TCplx(1, 1), TCplx(2, 0), TCplx(3, 0)});
    e.DefineComplex("z")->SetComplexValue(TCplx(0.5, 1));
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"Binomial(v3, 2)", "Binomial: The type of the parameters must be the same!"},
        {"Binomial(v3, v4)", "Binomial: The length of the params must be the same!"},
        {"Beta(z, z)", "Unsupported value types: beta ( complex )"},
        {"BetaIncomplete(v3, v3, 2)", "BetaIncomplete: The type of the parameters must be the same!"},
        {"BetaIncomplete(v3, v3, v4)", "BetaIncomplete: The length of the params must be the same!"},
        {"IGamma(v3, 2)", "Unsupported value types: igamma ( double )"},
        {"GammaSer(v3, v4)", "GammaSer: The length of the params must be the same!"},
        {"GammaFrac(u3, v3)", "GammaFrac: First parameter must be real, not complex!"},
        {"DirichletEta(0.5)", "Unsupported value types: dirichleteta ( double )"},
        {"RiemannZeta(z, v3)", "RiemmanZeta: second parameter must be integer!"},
        {"DirichletLambda(z, z)", "DirichletLambda: second parameter must be integer!"},
        {"DirichletEta(z, v3)", "DirichletEta: second parameter must be integer!"},
        {"Lerch(0.5, v3, 1)", "Lerch: second parameter must be real!"},
        {"Lerch(0.5, 2, v3)", "Lerch: third parameter must be real!"},
        {"GenHarmonic(3, v3)", "GenHarmonic: second parameter must be real!"},
        // Complex data in the real functions.
        {"Binomial(u3, u3)", "Binomial: Parameters must be real, not complex!"},
        {"Beta(u3, v3)", "Beta: Parameters must be real, not complex!"},
        {"BetaIncomplete(v3, u3, v3)", "BetaIncomplete: Parameters must be real, not complex!"},
        {"Lerch(u3, 2, 1)", "Lerch: Parameters must be real, not complex!"},
        {"GenHarmonic(u3, 2)", "GenHarmonic: Parameters must be real, not complex!"},
        {"Harmonic(u3)", "Harmonic: Parameters must be real, not complex!"},
    };
    // Messages are compared character by character, spelling and case included, so rewording one
    // in the engine needs the same change here.
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

}  // namespace
}  // namespace test_special_function_builtins
}  // namespace builtin_tests
