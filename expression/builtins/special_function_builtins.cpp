/*
 * Evaluates binomial, beta, incomplete gamma, Dirichlet, zeta, Lerch and harmonic functions on
 * scalars or element by element on vectors and matrices. A table pairs names and argument counts
 * with bodies, and registration walks that table. The bodies hand their numeric kernel to one of
 * four shared evaluators, chosen by which argument kinds are allowed and whether the result can be
 * complex. An evaluator answers a scalar at once; for arrays it gives the result its kind, then
 * its size, and only then takes the pointer it writes through, an order that must be kept.
 */
#include "expression/builtins/special_function_builtins.h"

#include <initializer_list>

#include "expression/builtins/detail/library_call.h"
#include "expression/builtins/detail/operands.h"
#include "expression/builtins/detail/registration.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/special_functions.h"
#include "numeric/math/zeta.h"

using namespace builtins_detail;

namespace {

bool IsArray(TValueType Kind) { return Kind == vtVectorValue || Kind == vtMatrixValue; }

// Res sized like Source with real or complex data; the element count checked against the
// other arrays afterwards (the result has its new kind by then).
int SizeAndMatch(TExprRec& E, TValueRec& Source, bool Complex, std::initializer_list<int> Others,
                 const std::string& Name) {
    // The kind has to be set before SizeLike, which sizes the result as the vector or matrix it
    // has just become.
    PrepareResult(E.Res, Source.ValueType());
    const int n = SizeLike(E.Res, Source, Complex);
    // Others holds argument indices, not lengths: {1, 2} compares the second and third arguments
    // with the count taken from Source. Only element counts are compared, so the result keeps
    // Source's shape whatever the shape of the others.
    for (int k : Others)
        if (Data(*E.Args[size_t(k)]).Length() != n)
            throw ERixParseError(Name + ": The length of the params must be the same!");
    return n;
}

// Complex scalars pass through here unnoticed, so a caller has to deal with scalar kinds itself.
// The kind is tested first because Data is meant for vectors and matrices.
void RefuseComplexData(TValueRec& Value, const std::string& Name) {
    if (IsArray(Value.ValueType()) && Data(Value).Complex())
        throw ERixParseError(Name + ": Parameters must be real, not complex!");
}

// ===== Binomial, Beta, BetaIncomplete: all arguments of one kind =============================

template <class F>
void SameKinds(TExprRec& E, const std::string& Name, F f) {
    // Kinds must match exactly: a vector next to a matrix is refused even with equal element
    // counts, and so is a scalar next to an array.
    const TValueType kind = E.Args[0]->ValueType();
    for (int k = 1; k < E.ArgCount; ++k)
        if (E.Args[size_t(k)]->ValueType() != kind)
            throw ERixParseError(Name + ": The type of the parameters must be the same!");
    if (kind == vtDoubleValue) {
        // Three slots cover the largest argument count using this evaluator. With two arguments
        // the third stays 0, and the two-argument kernels ignore it.
        double a[3] = {};
        for (int k = 0; k < E.ArgCount; ++k) a[k] = E.Args[size_t(k)]->DoubleValue();
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue(f(a[0], a[1], a[2]));
        return;
    }
    // Since the kinds are already known to be equal, testing the first argument covers the others.
    // Complex scalars end here.
    if (!IsArray(kind)) RaiseUnsupportedTypes(E, {0});
    // Complex data are refused before Values() is read and before the result is touched.
    for (int k = 0; k < E.ArgCount; ++k) RefuseComplexData(*E.Args[size_t(k)], Name);
    const TSample* p[3] = {};
    for (int k = 0; k < E.ArgCount; ++k) p[k] = Data(*E.Args[size_t(k)]).Values();
    const int n = E.ArgCount == 2 ? SizeAndMatch(E, *E.Args[0], false, {1}, Name)
                                  : SizeAndMatch(E, *E.Args[0], false, {1, 2}, Name);
    TSample* out = Data(E.Res).Values();
    // The third pointer is null in the two-argument case, so it is read only when ArgCount is 3.
    for (int i = 0; i < n; ++i)
        out[i] = TSample(f(p[0][i], p[1][i], E.ArgCount == 3 ? double(p[2][i]) : 0.0));
}

void BinomialBody(TExprRec& E) {
    // Both arguments are rounded to integers for each element, so 4.9 over 2.1 is computed as 5
    // over 2.
    SameKinds(E, "Binomial", [](double n, double k, double) { return double(Binomial(RoundedInt(n), RoundedInt(k))); });
}
void BetaBody(TExprRec& E) {
    SameKinds(E, "Beta", [](double x, double y, double) { return double(Beta(TSample(x), TSample(y))); });
}
void BetaIncompleteBody(TExprRec& E) {
    SameKinds(E, "BetaIncomplete", [](double x, double a, double b) {
        return double(BetaIncomplete(TSample(x), TSample(a), TSample(b)));
    });
}

// ===== The incomplete gamma family ==========================================================

using TGammaReal = TSample (*)(TSample, TSample);
using TGammaComplex = TCplx (*)(TSample, const TCplx&);

// The scalar a goes only with a scalar x, and an array a only with an array x; nothing is spread
// over the other argument. The first parameter stays real throughout, while x alone decides
// between the real kernel R and the complex kernel C. Name is a template argument, which is why
// the names below are named constant arrays and not string literals.
template <TGammaReal R, TGammaComplex C, const char* Name>
void IncompleteGamma(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& x = *E.Args[1];
    const TValueType ak = a.ValueType(), xk = x.ValueType();
    if (ak == vtDoubleValue) {
        if (xk == vtDoubleValue) {
            PrepareResult(E.Res, vtDoubleValue);
            E.Res.SetDoubleValue(R(TSample(a.DoubleValue()), TSample(x.DoubleValue())));
        } else if (xk == vtComplexValue) {
            PrepareResult(E.Res, vtComplexValue);
            E.Res.SetComplexValue(C(TSample(a.DoubleValue()), x.ComplexValue()));
        } else {
            RaiseUnsupportedTypes(E, {1});
        }
        return;
    }
    if (!IsArray(ak)) RaiseUnsupportedTypes(E, {0});
    if (!IsArray(xk)) RaiseUnsupportedTypes(E, {1});
    // The shape comes from the matrix of the pair (x's when both are matrices).
    TValueRec& shape = xk == vtMatrixValue ? x : ak == vtMatrixValue ? a : x;
    const bool complex = Data(x).Complex();
    PrepareResult(E.Res, shape.ValueType());
    const int n = SizeLike(E.Res, shape, complex);
    // One of the two lengths matches trivially, as n came from that argument. A vector a of 6
    // elements with a 2 x 3 matrix x passes and gives a 2 x 3 result.
    if (Data(a).Length() != n || Data(x).Length() != n)
        throw ERixParseError(std::string(Name) + ": The length of the params must be the same!");
    // Tested after the lengths, so a complex a of the wrong length gets the length message. It
    // must come before the real values of a are read below.
    if (Data(a).Complex()) throw ERixParseError(std::string(Name) + ": First parameter must be real, not complex!");
    const TSample* pa = Data(a).Values();
    if (complex) {
        const TCplx* px = Data(x).CValues();
        TCplx* out = Data(E.Res).CValues();
        for (int i = 0; i < n; ++i) out[i] = C(pa[i], px[i]);
    } else {
        const TSample* px = Data(x).Values();
        TSample* out = Data(E.Res).Values();
        for (int i = 0; i < n; ++i) out[i] = R(pa[i], px[i]);
    }
}

constexpr char GammaSerName[] = "GammaSer";
constexpr char GammaFracName[] = "GammaFrac";
constexpr char IGammaName[] = "IGamma";
constexpr char JGammaName[] = "JGamma";
// Each kernel name is overloaded for real and complex x; the declared pointer type picks the
// overload.
constexpr TGammaReal GammaSerReal = &GammaSer, GammaFracReal = &GammaFrac, IGammaReal = &IGamma, JGammaReal = &JGamma;
constexpr TGammaComplex GammaSerComplex = &GammaSer, GammaFracComplex = &GammaFrac, IGammaComplex = &IGamma,
                        JGammaComplex = &JGamma;

// ===== Dirichlet and zeta: complex results ==================================================

constexpr int DefaultTerms = 64;

// The result is complex even for real arrays, whose elements enter f with imaginary part 0. Among
// scalars only the complex kind is evaluated; a double goes to RaiseUnsupportedTypes.
template <class F>
void ComplexFunction(TExprRec& E, F f) {
    TValueRec& z = *E.Args[0];
    const TValueType kind = z.ValueType();
    if (kind == vtComplexValue) {
        PrepareResult(E.Res, vtComplexValue);
        E.Res.SetComplexValue(f(z.ComplexValue()));
        return;
    }
    if (!IsArray(kind)) RaiseUnsupportedTypes(E, {0});
    PrepareResult(E.Res, kind);
    const int n = SizeLike(E.Res, z, true);
    TCplx* out = Data(E.Res).CValues();
    // Res is a value of its own: reading z while writing Res never overlaps.
    if (Data(z).Complex()) {
        const TCplx* p = Data(z).CValues();
        for (int i = 0; i < n; ++i) out[i] = f(p[i]);
    } else {
        const TSample* p = Data(z).Values();
        for (int i = 0; i < n; ++i) out[i] = f(TCplx(p[i], 0));
    }
}

// The term count of the two-argument forms: a real scalar, rounded.
int TermCount(TExprRec& E, const char* Message) {
    // One body serves both the one- and two-argument registrations, so the count must be tested
    // before Args[1] is touched. A fractional count is rounded, not refused: 9.7 asks for 10
    // terms.
    if (E.ArgCount < 2) return DefaultTerms;
    if (E.Args[1]->ValueType() != vtDoubleValue) throw ERixParseError(Message);
    return RoundedInt(E.Args[1]->DoubleValue());
}

void DirichletBetaBody(TExprRec& E) { ComplexFunction(E, [](const TCplx& z) { return DirichletBeta(z); }); }
void DirichletLambdaBody(TExprRec& E) {
    // The term count is settled before z is looked at, so a wrong second argument is reported
    // ahead of an unsupported first one. One count then serves every element.
    const int n = TermCount(E, "DirichletLambda: second parameter must be integer!");
    ComplexFunction(E, [n](const TCplx& z) { return DirichletLambda(z, n); });
}
void DirichletEtaBody(TExprRec& E) {
    const int n = TermCount(E, "DirichletEta: second parameter must be integer!");
    ComplexFunction(E, [n](const TCplx& z) { return DirichletEta(z, n); });
}
void RiemannZetaBody(TExprRec& E) {
    const int n = TermCount(E, "RiemmanZeta: second parameter must be integer!");
    ComplexFunction(E, [n](const TCplx& z) { return RiemannZeta(z, n); });
}

// ===== Lerch and the harmonic numbers: real point, real scalar parameters ====================

template <class F>
void RealPoint(TExprRec& E, const std::string& Name, F f) {
    TValueRec& z = *E.Args[0];
    const TValueType kind = z.ValueType();
    if (kind == vtDoubleValue) {
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue(f(z.DoubleValue()));
        return;
    }
    if (!IsArray(kind)) RaiseUnsupportedTypes(E, {0});
    // Refused before PrepareResult, so the result has not yet changed kind when the error is
    // raised.
    RefuseComplexData(z, Name);
    PrepareResult(E.Res, kind);
    const int n = SizeLike(E.Res, z, false);
    const TSample* p = Data(z).Values();
    TSample* out = Data(E.Res).Values();
    for (int i = 0; i < n; ++i) out[i] = TSample(f(p[i]));
}

// Index is not checked against ArgCount; callers rely on the registered count, 3 for Lerch and 2
// for GenHarmonic.
double RealParameter(TExprRec& E, int Index, const char* Message) {
    if (E.Args[size_t(Index)]->ValueType() != vtDoubleValue) throw ERixParseError(Message);
    return E.Args[size_t(Index)]->DoubleValue();
}

void LerchBody(TExprRec& E) {
    // Parameters are read once and captured by value, so the elements of z share the same s and a.
    const double s = RealParameter(E, 1, "Lerch: second parameter must be real!");
    const double a = RealParameter(E, 2, "Lerch: third parameter must be real!");
    RealPoint(E, "Lerch", [=](double z) { return double(Lerch(TSample(z), TSample(s), TSample(a))); });
}
void GenHarmonicBody(TExprRec& E) {
    const double m = RealParameter(E, 1, "GenHarmonic: second parameter must be real!");
    // Only the point n is rounded to an integer; the order m stays real.
    RealPoint(E, "GenHarmonic", [=](double n) { return double(GenHarmonic(RoundedInt(n), TSample(m))); });
}
void HarmonicBody(TExprRec& E) {
    RealPoint(E, "Harmonic", [](double n) { return double(Harmonic(RoundedInt(n))); });
}

// ArgCount is what the bodies rely on when they index Args, so it must agree with the arguments
// Body reads.
struct TSpecialRow {
    const char* Name;
    int ArgCount;
    TExprFunc Body;
    const char* Help;
};

// A name may appear in several rows with different argument counts, as the Dirichlet and zeta
// forms do with a shared body.
const TSpecialRow SpecialRows[] = {
    {"Binomial", 2, BinomialBody, "Binomial(n,k): binomial coefficient n over k"},
    {"Beta", 2, BetaBody, "Beta(x,y): beta function"},
    {"GammaSer", 2, IncompleteGamma<GammaSerReal, GammaSerComplex, GammaSerName>,
     "GammaSer(a,x): incomplete gamma function P(a,x) by its series"},
    {"GammaFrac", 2, IncompleteGamma<GammaFracReal, GammaFracComplex, GammaFracName>,
     "GammaFrac(a,x): incomplete gamma function Q(a,x) by its continued fraction"},
    {"IGamma", 2, IncompleteGamma<IGammaReal, IGammaComplex, IGammaName>,
     "IGamma(a,x): regularized lower incomplete gamma function P(a,x)"},
    {"JGamma", 2, IncompleteGamma<JGammaReal, JGammaComplex, JGammaName>,
     "JGamma(a,x): regularized upper incomplete gamma function Q(a,x)"},
    {"BetaIncomplete", 3, BetaIncompleteBody, "BetaIncomplete(x,a,b): regularized incomplete beta function"},
    {"DirichletBeta", 1, DirichletBetaBody, "DirichletBeta(z): Dirichlet beta function"},
    {"DirichletLambda", 1, DirichletLambdaBody, "DirichletLambda(z): Dirichlet lambda function"},
    {"DirichletLambda", 2, DirichletLambdaBody, "DirichletLambda(z,n): Dirichlet lambda function from n terms"},
    {"DirichletEta", 1, DirichletEtaBody, "DirichletEta(z): Dirichlet eta function"},
    {"DirichletEta", 2, DirichletEtaBody, "DirichletEta(z,n): Dirichlet eta function from n terms"},
    {"RiemannZeta", 1, RiemannZetaBody, "RiemannZeta(z): Riemann zeta function"},
    {"RiemannZeta", 2, RiemannZetaBody, "RiemannZeta(z,n): Riemann zeta function from n terms"},
    {"Lerch", 3, LerchBody, "Lerch(z,s,a): Lerch transcendent"},
    {"GenHarmonic", 2, GenHarmonicBody, "GenHarmonic(n,m): generalized harmonic number of order m"},
    {"Harmonic", 1, HarmonicBody, "Harmonic(n): harmonic number"},
};

}  // namespace

void RegisterSpecialFunctions(TRixExpression& Engine) {
    for (const TSpecialRow& row : SpecialRows) RegisterFunction(Engine, row.Name, row.ArgCount, row.Body, 0, 0, row.Help);
}

// Built from the same table as the registration, so a new row reaches both.
std::vector<TBuiltInName> SpecialFunctionNames() { return NamesOf(SpecialRows); }
