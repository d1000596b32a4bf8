/*
 * Gives the expression engine its probability-distribution words, with one table row per word and
 * one body for them all. Templates turn library routines of differing parameter types into uniform
 * forms that take the point and an array of doubles, and the rows hold pointers to these. On a
 * call the body checks the parameters, then sends a scalar point to the row's scalar form, and a
 * vector or matrix to its vector form or, without one, through a loop over the scalar form. A
 * matrix is computed as a flat vector and gets its shape back at the end.
 */
#include "expression/builtins/distribution_builtins.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

#include "expression/builtins/detail/library_call.h"
#include "expression/builtins/detail/operands.h"
#include "expression/builtins/detail/registration.h"
#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/distributions/distributions_vector.h"

using namespace builtins_detail;
namespace ds = distributions;

namespace {

// ===== Adapters =============================================================================
// Each library routine is called with the point and the parameters (argument 1 on) as
// doubles; the adapter converts them to the routine's own types.

constexpr int MaxParams = 4;
using TParams = std::array<double, MaxParams>;
using TScalarForm = double (*)(double, const TParams&);
using TVectorForm = void (*)(const TVec&, const TParams&, TVec&);

template <auto F, size_t... I>
double CallScalar(double x, const TParams& p, std::index_sequence<I...>) {
    using TF = decltype(F);
    using TPoint = TParamOf<TF, 0>;
    if constexpr (std::is_same_v<TPoint, int>) {
        // The point of a discrete distribution: NaN has none.
        if (std::isnan(x)) return NaN;
        return F(RoundedInt(x), ArgumentAs<TParamOf<TF, int(I) + 1>>(p[I])...);
    } else {
        return F(x, ArgumentAs<TParamOf<TF, int(I) + 1>>(p[I])...);
    }
}
template <auto F>
double ScalarAdapter(double x, const TParams& p) {
    // Count takes in the point, so one less is the number of parameters; entries of p beyond them
    // stay unread.
    return CallScalar<F>(x, p, std::make_index_sequence<size_t(TSignature<decltype(F)>::Count - 1)>());
}

template <auto F, size_t... I>
void CallVector(const TVec& X, const TParams& p, TVec& Res, std::index_sequence<I...>) {
    F(X, ArgumentAs<TParamOf<decltype(F), int(I) + 1>>(p[I])..., Res);
}
template <auto F>
void VectorAdapter(const TVec& X, const TParams& p, TVec& Res) {
    // Two less than Count: neither the point nor the trailing result comes from p.
    CallVector<F>(X, p, Res, std::make_index_sequence<size_t(TSignature<decltype(F)>::Count - 2)>());
}

// The library's vector form of a scalar routine: the point becomes a vector, double
// parameters samples, and the result a vector.
template <class F, class Seq>
struct TVectorFormOf;
// Spells out one exact function type, which the casts in the table's macros need to pick a single
// overload. From a scalar routine taking (int, double, int) it makes one taking a vector, a
// TVectorParam of double, a TVectorParam of int and the result: the point's own type is dropped.
template <class F, size_t... I>
struct TVectorFormOf<F, std::index_sequence<I...>> {
    using TType = void (*)(const TVec&, TVectorParam<TParamOf<F, int(I) + 1>>..., TVec&);
};
template <class F>
using TVectorFormType =
    typename TVectorFormOf<F, std::make_index_sequence<size_t(TSignature<F>::Count - 1)>>::TType;

// ===== Two functions of the language the library does not offer ===========================
// CauchyCDF and UniformCDFInv, in double precision; their vector forms compute element by
// element with the parameters as samples, as the library's vector forms do.

double CauchyCDFOf(double x, double m, double b) {
    // A NaN b passes this test, yet the arithmetic below turns it into NaN as well.
    if (b <= 0) return std::numeric_limits<double>::quiet_NaN();
    // Below the centre as atan(b/(m - x))/pi, which keeps the digits of the lower tail.
    if (x < m) return std::atan(b / (m - x)) / std::numbers::pi;
    // Also takes x = m, where the form above would divide by zero. With m = 0 and b = 1, x = 1
    // gives 0.5 + 0.25 = 0.75, and x = -1 gives 0.25 from the line above.
    return 0.5 + std::atan((x - m) / b) / std::numbers::pi;
}

double UniformCDFInvOf(double p, double a, double b) {
    // The range test is a negated one so that a NaN p, which fails both comparisons, gives NaN
    // here too.
    if (a >= b || !(p >= 0 && p <= 1)) return std::numeric_limits<double>::quiet_NaN();
    // Linear between the ends: a = 2, b = 6 and p = 0.25 give 2 + 0.25 * 4 = 3.
    return a + p * (b - a);
}

// F computes in double and its result is rounded back to a sample. Res is sized as real and X read
// as real samples, so callers must refuse complex data first.
template <double (*F)(double, double, double)>
void EachSample(const TVec& X, TSample a, TSample b, TVec& Res) {
    const int n = X.Length();
    Res.Size(n, false);
    for (int i = 0; i < n; ++i) Res.Values()[i] = TSample(F(X.Values()[i], a, b));
}

// A scale of zero or less raises nothing here: CauchyCDFOf gives NaN for each element.
void CauchyCDFVector(const TVec& X, const TParams& p, TVec& Res) {
    if (X.Complex()) RaiseKorvaneError(" X.Complex = true ");
    EachSample<CauchyCDFOf>(X, TSample(p[0]), TSample(p[1]), Res);
}

void UniformCDFInvVector(const TVec& P, const TParams& p, TVec& Res) {
    if (P.Complex()) RaiseKorvaneError(" P.Complex = true ");
    const TSample a = TSample(p[0]), b = TSample(p[1]);
    // The scalar form answers this case with NaN, the vector form raises. The ends are compared as
    // samples, so two doubles that round to the same sample count as equal.
    if (a >= b) RaiseKorvaneError(" A >=B ");
    EachSample<UniformCDFInvOf>(P, a, b, Res);
}

// ===== The table ============================================================================

// The parameter checks: which text follows the name.
enum TCheck { R1, R2, R3, I1, I2, I3, Z };
// Indexed by TCheck, so the order must follow the enumerators. The body puts the row's name in
// front, giving "BetaPDF: second and third parameters must be a real number!".
constexpr const char* CheckTexts[] = {
    ": second parameter must be a real number!",
    ": second and third parameters must be a real number!",
    ": second, third and fourth parameters must be a real number!",
    ": second parameter must be an integer number!",
    ": second and third parameters must be an integer number!",
    ": second, third and fourth parameters must be integers!",
    ": second parameter must be real and third a real number!",
};

// Filled by position: the form macros below supply the last four fields as one group, so moving a
// field means changing them as well.
struct TDistributionRow {
    const char* Name;
    const char* Distribution;
    const char* Parameters;
    // Chooses the wording only; the test itself is the same for every row.
    TCheck Check;
    // Without the point, and at most MaxParams, the size of the array the body fills.
    int ParamCount;
    TScalarForm Scalar;
    // Null: element by element.
    TVectorForm Vector;
    // Whether the vector form refuses complex data itself (with its own message).
    bool VectorGuards;
};

template <auto F>
constexpr int ParamCountOf = TSignature<decltype(F)>::Count - 1;

// Scalar routines the library overloads, picked by their signature.
constexpr double (*ZipfPDFScalar)(int, double, int) = &ds::ZipfPDF;

#define SCALAR_OF(Name) &ds::Name
// Expands to ParamCount, Scalar, Vector and VectorGuards. The scalar routine comes from namespace
// distributions, the vector one of the same name from the global namespace. The cast selects the
// overload whose type follows from the scalar signature, so a vector form that departs from it
// does not compile here.
#define VEC(Name) ParamCountOf<SCALAR_OF(Name)>, ScalarAdapter<SCALAR_OF(Name)>, \
    VectorAdapter<static_cast<TVectorFormType<decltype(SCALAR_OF(Name))>>(&::Name)>, true
// A vector form that reads the real parts of complex data: the body refuses those first.
#define VECU(Name) ParamCountOf<SCALAR_OF(Name)>, ScalarAdapter<SCALAR_OF(Name)>, \
    VectorAdapter<static_cast<TVectorFormType<decltype(SCALAR_OF(Name))>>(&::Name)>, false
// The null makes the body loop over the scalar adapter, and the false makes it refuse complex data
// itself.
#define ELEM(Name) ParamCountOf<SCALAR_OF(Name)>, ScalarAdapter<SCALAR_OF(Name)>, nullptr, false
// The forms are passed as macro names and applied to the pasted routine names, so each of the
// three can differ: F takes VECU, VEC and ELEM. Params must be a string literal, as it is joined
// to the point's name by literal concatenation.
#define DIST3(Base, Dist, Params, Check, PdfForm, CdfForm, InvForm)                       \
    {#Base "PDF", Dist, "x, " Params, Check, PdfForm(Base##PDF)},                          \
        {#Base "CDF", Dist, "x, " Params, Check, CdfForm(Base##CDF)},                      \
        {#Base "CDFInv", Dist, "p, " Params, Check, InvForm(Base##CDFInv)}
#define DIST2(Base, Dist, Params, Check, PdfForm, CdfForm)          \
    {#Base "PDF", Dist, "x, " Params, Check, PdfForm(Base##PDF)},    \
        {#Base "CDF", Dist, "x, " Params, Check, CdfForm(Base##CDF)}

// Names must end in PDF, CDF or CDFInv, since the help text and the complex-data message are
// chosen from the ending. CauchyCDF and UniformCDFInv state their count of 2 by hand, and their
// vector functions take TParams directly, without an adapter.
const TDistributionRow DistributionRows[] = {
    DIST3(Beta, "beta", "a, b", R2, VEC, VEC, VEC),
    DIST3(Bernoulli, "Bernoulli", "p", R1, ELEM, ELEM, ELEM),
    DIST3(Binom, "binomial", "n, p", R2, VEC, VEC, VEC),
    {"BoseEinsteinPDF", "Bose-Einstein", "x, mu, s", R2, VEC(BoseEinsteinPDF)},
    {"BoseEinsteinCDF", "Bose-Einstein", "x, mu, s", R2, ELEM(BoseEinsteinCDF)},
    {"CauchyPDF", "Cauchy", "x, m, b", R2, VEC(CauchyPDF)},
    {"CauchyCDF", "Cauchy", "x, m, b", R2, 2, ScalarAdapter<&CauchyCDFOf>, CauchyCDFVector, true},
    {"CauchyCDFInv", "Cauchy", "p, m, b", R2, VEC(CauchyCDFInv)},
    DIST3(ChiSquare, "chi-square", "Nu", R1, VEC, VEC, VEC),
    DIST3(Erlang, "Erlang", "k, lambda", R2, VEC, VEC, VEC),
    DIST3(Exp, "exponential", "mu", R1, VEC, VEC, VEC),
    DIST3(FatigueLife, "fatigue life", "mu, gamma, beta", R3, VEC, VEC, VEC),
    DIST3(F, "F", "Nu1, Nu2", I2, VECU, VEC, ELEM),
    DIST2(FermiDirac, "Fermi-Dirac", "mu, s", R2, ELEM, ELEM),
    DIST3(Gamma, "gamma", "a, b", R2, VEC, VEC, VEC),
    DIST3(GenExtValue, "generalized extreme value", "k, mu, sigma", R3, ELEM, ELEM, ELEM),
    DIST3(GenPareto, "generalized Pareto", "k, mu, sigma", R3, ELEM, ELEM, ELEM),
    DIST3(Geometric, "geometric", "p", R1, VEC, VEC, VEC),
    DIST3(Gumbel, "Gumbel", "mu, beta, minimum", R3, ELEM, VEC, VEC),
    {"HypGeometricPDF", "hypergeometric", "x, M, K, N", I3, VEC(HypGeometricPDF)},
    {"HypGeometricCDF", "hypergeometric", "x, M, K, N", I3, VEC(HypGeometricCDF)},
    {"HypGeometricCDFInv", "hypergeometric", "p, M, K, N", R3, VEC(HypGeometricCDFInv)},
    DIST3(InverseChiSquare, "inverse chi-square", "Nu", R1, ELEM, ELEM, ELEM),
    DIST3(InverseGaussian, "inverse Gaussian", "mu, lambda", R2, VEC, VEC, VEC),
    DIST3(JohnsonSB, "Johnson SB", "gamma, delta, lambda, xi", R3, VECU, VECU, VEC),
    DIST3(JohnsonUB, "Johnson UB", "gamma, delta, lambda, xi", R3, VECU, VECU, VEC),
    DIST3(Laplace, "Laplace", "m, b", R2, VEC, VEC, VEC),
    DIST3(Logarithmic, "logarithmic", "p", R1, ELEM, ELEM, ELEM),
    DIST3(Logistic, "logistic", "m, b", R2, VEC, VEC, VEC),
    DIST3(LogNormal, "log-normal", "mu, sigma", R2, VEC, VEC, VEC),
    DIST3(LogWeibull, "log-Weibull", "a, b", R2, VEC, VEC, VEC),
    DIST3(Maxwell, "Maxwell", "a", R1, VEC, VEC, VECU),
    DIST3(NegBinom, "negative binomial", "R, P", R2, VEC, VEC, VEC),
    DIST3(Normal, "normal", "mu, sigma", R2, VECU, VEC, VEC),
    DIST3(Pareto, "Pareto", "a, b", R2, VECU, VECU, VECU),
    DIST3(Poisson, "Poisson", "lambda", R1, VEC, VEC, VEC),
    DIST3(Power, "power", "alpha, beta", R2, VEC, VEC, VEC),
    DIST3(Rayleigh, "Rayleigh", "b", R1, VEC, VEC, VECU),
    DIST3(Student, "Student t", "Nu", I1, VEC, VEC, VEC),
    DIST3(Triangular, "triangular", "a, b, c", R3, VEC, VEC, VEC),
    {"UniformPDF", "continuous uniform", "x, a, b", R2, VEC(UniformPDF)},
    {"UniformCDF", "continuous uniform", "x, a, b", R2, VEC(UniformCDF)},
    {"UniformCDFInv", "continuous uniform", "p, a, b", R2, 2, ScalarAdapter<&UniformCDFInvOf>, UniformCDFInvVector, true},
    DIST3(UniformD, "discrete uniform", "N", I1, VEC, VEC, VEC),
    DIST3(Weibull, "Weibull", "a, b", R2, VECU, VECU, VECU),
    {"ZipfPDF", "Zipf", "x, s, N", Z, ParamCountOf<ZipfPDFScalar>, ScalarAdapter<ZipfPDFScalar>,
     VectorAdapter<static_cast<TVectorFormType<decltype(ZipfPDFScalar)>>(&::ZipfPDF)>, true},
    {"ZipfCDF", "Zipf", "x, s, N", Z, VEC(ZipfCDF)},
    {"ZipfCDFInv", "Zipf", "p, s, N", Z, VEC(ZipfCDFInv)},
};

#undef DIST2
#undef DIST3
#undef ELEM
#undef VECU
#undef VEC
#undef SCALAR_OF


// The length is tested first because size() - 3 is unsigned: for a shorter name it would wrap and
// make substr throw.
bool IsInverse(const TDistributionRow& Row) {
    const std::string_view name = Row.Name;
    return name.size() > 3 && name.substr(name.size() - 3) == "Inv";
}

// ===== The body =============================================================================

// The point read as a vector: a vector as it is, a matrix's elements in storage order
// (a view of its storage, released when the scope ends).
class TPointView {
public:
    // Point must hold a vector or a matrix: whatever is not a vector is read as a matrix.
    explicit TPointView(TValueRec& Point) {
        if (Point.ValueType() == vtVectorValue) {
            FVector = Point.VectorValue();
        } else {
            TRix& m = *Point.MatrixValue();
            FView.Adopt(m.Complex() ? static_cast<void*>(m.CValues()) : static_cast<void*>(m.Values()), m.Length(),
                        m.Complex());
            FVector = &FView;
        }
    }
    ~TPointView() {
        // Only an adopted view is let go, so that the elements stay the matrix's; a vector
        // argument was merely pointed at.
        if (FVector == &FView) FView.Disown();
    }
    // A copy's FVector would still point at the FView of the object it was copied from.
    TPointView(const TPointView&) = delete;
    TPointView& operator=(const TPointView&) = delete;
    const TVec& operator*() const { return *FVector; }

private:
    TVec FView;
    TVec* FVector = nullptr;
};

void DistributionBody(TExprRec& E, const TDistributionRow& Row) {
    // The parameters first: each must be a real scalar.
    TParams p{};
    for (int k = 0; k < Row.ParamCount; ++k) {
        // Argument 0 is the point, so parameter k sits in argument k + 1.
        TValueRec& a = *E.Args[size_t(k) + 1];
        if (a.ValueType() != vtDoubleValue) throw ERixParseError(std::string(Row.Name) + CheckTexts[Row.Check]);
        p[size_t(k)] = a.DoubleValue();
    }
    TValueRec& x = *E.Args[0];
    const TValueType kind = x.ValueType();
    if (kind == vtDoubleValue) {
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue(Row.Scalar(x.DoubleValue(), p));
        return;
    }
    // A complex scalar ends here, for one. The rest relies on having a vector or a matrix, since
    // TPointView checks no further.
    if (kind != vtVectorValue && kind != vtMatrixValue) RaiseUnsupportedTypes(E, {0});

    const TPointView point(x);
    // Without this test the loop below would read complex storage as real samples. Where
    // VectorGuards is set, the refusal is left to the vector form.
    if ((*point).Complex() && !(Row.Vector && Row.VectorGuards))
        RaiseKorvaneError(IsInverse(Row) ? " P.Complex = true " : " X.Complex = true ");

    TPooled<TVec> values;
    // A vector result is written straight into E.Res; a matrix's values go to a pooled scratch
    // vector first, since the vector forms write to a TVec.
    TVec& out = kind == vtVectorValue ? (PrepareResult(E.Res, vtVectorValue), *E.Res.VectorValue()) : *values;
    if (Row.Vector) {
        Row.Vector(*point, p, out);
    } else {
        const int n = (*point).Length();
        out.Size(n, false);
        const TSample* src = (*point).Values();
        TSample* dst = out.Values();
        // Unlike the vector forms, which take the parameters as samples, this loop hands them on
        // as doubles.
        for (int i = 0; i < n; ++i) dst[i] = TSample(Row.Scalar(src[i], p));
    }
    if (kind == vtMatrixValue) {
        const TRix& shape = *x.MatrixValue();
        const int rows = shape.Rows(), cols = shape.Cols();
        PrepareResult(E.Res, vtMatrixValue);
        TRix& res = *E.Res.MatrixValue();
        res.Size(rows, cols, false);
        // The values already lie in the matrix's storage order, so one block copy restores the
        // layout. It counts on out holding rows * cols real samples: 6 for a 2 x 3 point.
        std::memcpy(res.Values(), out.Values(), sizeof(TSample) * size_t(out.Length()));
    }
}


// BetaCDFInv gives "BetaCDFInv(p, a, b): beta inverse cumulative distribution function". The
// inverse is tested first, as its ending "Inv" would otherwise fall through to the density.
std::string HelpOf(const TDistributionRow& Row) {
    const std::string_view name = Row.Name;
    const char* what = IsInverse(Row) ? "inverse cumulative distribution function"
                       : name.substr(name.size() - 3) == "CDF" ? "cumulative distribution function"
                                                               : "probability density function";
    return std::string(Row.Name) + "(" + Row.Parameters + "): " + Row.Distribution + " " + what;
}

}  // namespace

// The count adds one for the point, and the second zero declares that the body writes none of its
// arguments. Body i is bound to row i at compile time, so one index must serve the name, the count
// and the body.
void RegisterDistributionBuiltIns(TRixExpression& Engine) {
    for (size_t i = 0; i < std::size(DistributionRows); ++i)
        RegisterFunction(Engine, DistributionRows[i].Name, DistributionRows[i].ParamCount + 1, TRowBodies<DistributionRows, DistributionBody>::Table[i], 0, 0, HelpOf(DistributionRows[i]));
}

// Must add the same one for the point as the registration does, or the listed counts would differ
// from the registered ones.
std::vector<TBuiltInName> DistributionBuiltInNames() {
    std::vector<TBuiltInName> names;
    for (const TDistributionRow& row : DistributionRows) names.push_back({row.Name, row.ParamCount + 1});
    return names;
}
