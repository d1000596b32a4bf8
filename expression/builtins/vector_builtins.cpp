/*
 * Implements the vector, matrix and signal functions of the expression language and enters them in
 * an engine. VectorRows binds a name and argument count to a body; the engine hands the body one
 * TExprRec, whose Args hold the operands and whose Res takes the value. A body refuses kinds it
 * can not handle, prepares Res through ResultVector, ResultMatrix or PrepareResult and lets the
 * numeric library fill it. Matrix elements lie row after row, so row i starts at element i *
 * Cols(), and row-wise bodies pass that offset. DeconvBody also writes two of its arguments.
 */
#include "expression/builtins/vector_builtins.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "expression/builtins/detail/library_call.h"
#include "expression/builtins/detail/operands.h"
#include "expression/builtins/detail/registration.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/polynomials.h"

using namespace builtins_detail;

namespace {

// Bodies shared by several names, such as FilledBody for zeros and ones, take the name in their
// messages from the node being evaluated.
const std::string& NameOf(const TExprRec& E) { return E.ExprWord->Name(); }


// ===== Counts from the text =================================================================

// A count, size or lag: rounded with halves to even. NaN and values beyond the int range
// raise; a negative value is the caller's to judge.
int CountOf(double x, const std::string& Name) {
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    const double r = std::nearbyint(x);
    // NaN fails both comparisons, hence its own test. The range is checked on the double because
    // casting one outside the int range is undefined.
    if (std::isnan(r) || r > double(INT_MAX) || r < double(INT_MIN))
        throw ERixParseError(Name + ": the count is beyond the largest length!");
    return int(r);
}

// Shared by difference and the autocorrelations, whose second argument is the lag. Zero passes;
// -0.4 passes too, since the sign is tested after rounding.
int LagOf(TExprRec& E, const std::string& Name) {
    const int lag = CountOf(E.Args[1]->DoubleValue(), Name);
    if (lag < 0) throw ERixParseError(Name + ": the lag can not be negative!");
    return lag;
}

// ===== cumsum, difference ===================================================================

void CumSumBody(TExprRec& E) {
    TValueRec& x = *E.Args[0];
    switch (x.ValueType()) {
        case vtDoubleValue: PrepareResult(E.Res, vtDoubleValue); E.Res.SetDoubleValue(x.DoubleValue()); return;
        case vtComplexValue: PrepareResult(E.Res, vtComplexValue); E.Res.SetComplexValue(x.ComplexValue()); return;
        case vtVectorValue: ResultVector(E).CumSum(*x.VectorValue()); return;
        case vtMatrixValue: ResultMatrix(E).CumSum(*x.MatrixValue()); return;
        default: RaiseUnsupportedTypes(E, {0});
    }
}

void DifferenceBody(TExprRec& E) {
    TValueRec& x = *E.Args[0];
    const TValueType kind = x.ValueType();
    if (kind != vtVectorValue && kind != vtMatrixValue) RaiseUnsupportedTypes(E, {0});
    const int lag = LagOf(E, "difference");
    if (kind == vtVectorValue) {
        ResultVector(E).Difference(*x.VectorValue(), lag);
        return;
    }
    const TRix& m = *x.MatrixValue();
    // Each row shortens by lag: a 3 x 5 matrix with lag 2 gives 3 x 3, and row 1 of the result
    // starts at element 3. A lag of 5 or more gives width 0, so the result keeps its rows but has
    // no columns.
    const int rows = m.Rows(), cols = m.Cols(), width = lag < cols ? cols - lag : 0;
    TRix& res = ResultMatrix(E);
    res.Size(rows, width, m.Complex());
    // Difference works on whole vectors, so each row goes through these two work vectors: copied
    // out, differenced, then copied to its place in the narrower result.
    TPooled<TVec> row, diff;
    for (int i = 0; i < rows; ++i) {
        row->Size(cols, m.Complex());
        row->Copy(m, i * cols, 0, cols);
        diff->Difference(*row, lag);
        if (width > 0) res.Copy(*diff, 0, i * width, width);
    }
}

// ===== Transforms ===========================================================================

void RequireArray(TExprRec& E) {
    const TValueType kind = E.Args[0]->ValueType();
    if (kind != vtVectorValue && kind != vtMatrixValue) RaiseUnsupportedTypes(E, {0});
}
void RequireVector(TExprRec& E, int Index = 0) {
    if (E.Args[size_t(Index)]->ValueType() != vtVectorValue) RaiseUnsupportedTypes(E, {Index});
}
void RequireMatrix(TExprRec& E) {
    if (E.Args[0]->ValueType() != vtMatrixValue) RaiseUnsupportedTypes(E, {0});
}

void FftBody(TExprRec& E) {
    // RequireArray leaves only two kinds, so the else branch can take the argument for a matrix.
    // The inverse bodies rest on the same test.
    RequireArray(E);
    if (E.Args[0]->ValueType() == vtVectorValue) ResultVector(E).FFT(*E.Args[0]->VectorValue(), true);
    else ResultMatrix(E).FFT1D(*E.Args[0]->MatrixValue());
}
void IfftBody(TExprRec& E) {
    RequireArray(E);
    if (E.Args[0]->ValueType() == vtVectorValue) ResultVector(E).IFFT(*E.Args[0]->VectorValue(), false);
    else ResultMatrix(E).IFFT1D(*E.Args[0]->MatrixValue(), false);
}
void IfftToRealBody(TExprRec& E) {
    RequireArray(E);
    if (E.Args[0]->ValueType() == vtVectorValue) ResultVector(E).IFFTToReal(*E.Args[0]->VectorValue(), false);
    else ResultMatrix(E).IFFT1DToReal(*E.Args[0]->MatrixValue(), false);
}
void Fft2dBody(TExprRec& E) { RequireMatrix(E); ResultMatrix(E).FFT2D(*E.Args[0]->MatrixValue()); }
void Ifft2dBody(TExprRec& E) { RequireMatrix(E); ResultMatrix(E).IFFT2D(*E.Args[0]->MatrixValue(), false); }
void Ifft2dToRealBody(TExprRec& E) {
    RequireMatrix(E);
    ResultMatrix(E).IFFT2DToReal(*E.Args[0]->MatrixValue(), false);
}

template <bool Inverse>
void DctBody(TExprRec& E) {
    RequireArray(E);
    TValueRec& x = *E.Args[0];
    if (x.ValueType() == vtVectorValue) {
        TVec& res = ResultVector(E);
        if (Inverse) res.IDCT(*x.VectorValue());
        else res.DCT(*x.VectorValue());
        return;
    }
    const TRix& m = *x.MatrixValue();
    TRix& res = ResultMatrix(E);
    // The row transforms write into ranges of the result, so it gets its full size first. Having
    // the shape of m, it uses the same offset for source and target: in a 3 x 4 matrix row 2
    // covers elements 8 to 11 of both.
    res.Size(m);
    for (int i = 0; i < m.Rows(); ++i) {
        if (Inverse) res.IDCT(m, i * m.Cols(), i * m.Cols(), m.Cols());
        else res.DCT(m, i * m.Cols(), i * m.Cols(), m.Cols());
    }
}

void HilbertBody(TExprRec& E) { RequireVector(E); ResultVector(E).Hilbert(*E.Args[0]->VectorValue()); }

// integrate(x): once, from the initial value 0; integrate(x, init): Length(init) times.
void IntegrateBody(TExprRec& E) {
    // This compares kinds only. Together with RequireVector, which tests the first argument, it
    // makes sure that both are vectors: two scalars pass here and are refused there.
    if (E.ArgCount == 2 && E.Args[0]->ValueType() != E.Args[1]->ValueType())
        throw ERixParseError("Integrate needs first two params to be vectors!");
    RequireVector(E);
    TVec& res = ResultVector(E);
    if (E.ArgCount == 2) {
        res.Integrate(*E.Args[0]->VectorValue(), *E.Args[1]->VectorValue());
        return;
    }
    // The number of initial values sets the number of integrations, so a single 0 means once.
    TPooled<TVec> init;
    init->Size(1, false);
    init->Values()[0] = 0;
    res.Integrate(*E.Args[0]->VectorValue(), *init);
}

// F picks the library routine and Name the word used in the lag message. The lag is checked before
// ResultVector touches the result.
template <TVec& (TVec::*F)(const TVec&, int, TVecInt*), const char* Name>
void AutoCorrBody(TExprRec& E) {
    RequireVector(E);
    const int lag = LagOf(E, Name);
    (ResultVector(E).*F)(*E.Args[0]->VectorValue(), lag, nullptr);
}
// These are named arrays because a string literal can not be a template argument.
constexpr char AutoCorrNormalName[] = "autocorrNormal";
constexpr char AutoCorrBiasedName[] = "autocorrBiased";
constexpr char AutoCorrUnbiasedName[] = "autocorrUnbiased";

// ===== Statistics per vector or per matrix row ==============================================

template <class F>
void RowStatistic(TExprRec& E, F f) {
    // f receives an array, a start element and a count, so one callable serves both kinds: the
    // whole vector gives a scalar, each matrix row one element of a one-column matrix. For normL2
    // the rows (3, 4) and (6, 8) give the 2 x 1 matrix of 5 and 10.
    RequireArray(E);
    TValueRec& x = *E.Args[0];
    if (x.ValueType() == vtVectorValue) {
        const TVec& v = *x.VectorValue();
        const double value = f(v, 0, v.Length());
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue(value);
        return;
    }
    const TRix& m = *x.MatrixValue();
    TRix& res = ResultMatrix(E);
    res.Size(m.Rows(), 1, false);
    for (int i = 0; i < m.Rows(); ++i) res.Values()[i] = TSample(f(m, i * m.Cols(), m.Cols()));
}

// The lambda is generic because RowStatistic calls it with a TVec or with a TRix; the bodies below
// do the same.
void MedianBody(TExprRec& E) {
    RowStatistic(E, [](const auto& a, int at, int n) { return double(a.Median(at, n)); });
}
void NormCBody(TExprRec& E) {
    RowStatistic(E, [](const auto& a, int at, int n) { return double(a.NormC(at, n)); });
}
void NormL1Body(TExprRec& E) {
    RowStatistic(E, [](const auto& a, int at, int n) { return double(a.NormL1(at, n)); });
}
void NormL2Body(TExprRec& E) {
    RowStatistic(E, [](const auto& a, int at, int n) { return double(a.NormL2(at, n)); });
}
void SumOfSqrBody(TExprRec& E) {
    RowStatistic(E, [](const auto& a, int at, int n) { return a.SumOfSquares(at, n); });
}

// ===== Sorting ==============================================================================

template <bool Descend>
void SortBody(TExprRec& E) {
    TValueRec& x = *E.Args[0];
    if (E.ArgCount == 2) {
        if (E.Args[1]->ValueType() != vtDoubleValue)
            throw ERixParseError(
                "SortAscend: Second parameter must be integer to designate column according to which to sort!");
        RequireMatrix(E);
        const int col = CountOf(E.Args[1]->DoubleValue(), NameOf(E));
        TRix& res = ResultMatrix(E);
        // The library sorts in place, so the argument is copied into the result and stays as it
        // was. With a column given the rows move as units; without one each row is sorted within
        // itself.
        res.Assign(*x.MatrixValue());
        if (Descend) res.SortDescend(col);
        else res.SortAscend(col);
        return;
    }
    RequireArray(E);
    if (x.ValueType() == vtVectorValue) {
        TVec& res = ResultVector(E);
        res.Assign(*x.VectorValue());
        if (Descend) res.SortDescend();
        else res.SortAscend();
    } else {
        TRix& res = ResultMatrix(E);
        res.Assign(*x.MatrixValue());
        if (Descend) res.SortDescend();
        else res.SortAscend();
    }
}

// ===== Generators ===========================================================================

template <int Value>
void FilledBody(TExprRec& E) {
    // As in IntegrateBody, this only demands equal kinds; the next test, that argument 0 is real,
    // then covers argument 1 as well.
    if (E.ArgCount == 2 && E.Args[0]->ValueType() != E.Args[1]->ValueType())
        throw ERixParseError("SortAscend: Two integer parameters required!");
    if (E.Args[0]->ValueType() != vtDoubleValue) RaiseUnsupportedTypes(E, {0});
    const std::string& name = NameOf(E);
    const int rows = CountOf(E.Args[0]->DoubleValue(), name);
    if (E.ArgCount == 1) {
        TVec& res = ResultVector(E);
        res.Size(rows, false);
        res.SetVal(TSample(Value));
        return;
    }
    const int cols = CountOf(E.Args[1]->DoubleValue(), name);
    // The product is formed in 64 bits: 65536 x 65536 is 4294967296, which 32 bits would reduce to
    // 0. The sign tests keep two negative sizes from being refused here for their positive
    // product; they go on to Size.
    if (rows > 0 && cols > 0 && int64_t(rows) * cols > INT_MAX)
        throw ERixParseError(name + ": the count is beyond the largest length!");
    TRix& res = ResultMatrix(E);
    res.Size(rows, cols, false);
    res.SetVal(TSample(Value));
}

void PrimesBody(TExprRec& E) {
    if (E.Args[0]->ValueType() != vtDoubleValue) RaiseUnsupportedTypes(E, {0});
    // Beyond the int range the count takes its nearest end, which the table refuses too.
    const int n = FloatToIntSaturate<int>(E.Args[0]->DoubleValue(), TIntRounding::Round, INT_MAX);
    ResultVector(E).PrimeNumbers(n);
}

// ===== Polynomials ==========================================================================

void PolyEvalBody(TExprRec& E) {
    if (E.Args[1]->ValueType() != vtVectorValue) throw ERixParseError("polyeval: second parameter must be a vector!");
    const TVec& coeff = *E.Args[1]->VectorValue();
    TValueRec& x = *E.Args[0];
    switch (x.ValueType()) {
        case vtDoubleValue: {
            // Coefficients run from the highest power down: (1, 2, 3) at x = 2 gives 1 * 4 + 2 * 2
            // + 3 = 11. A real x gives a real value.
            const double value = PolyEval(TSample(x.DoubleValue()), coeff);
            PrepareResult(E.Res, vtDoubleValue);
            E.Res.SetDoubleValue(value);
            return;
        }
        case vtComplexValue: {
            const TCplx value = PolyEval(x.ComplexValue(), coeff);
            PrepareResult(E.Res, vtComplexValue);
            E.Res.SetComplexValue(value);
            return;
        }
        case vtVectorValue: PolyEval(*x.VectorValue(), coeff, ResultVector(E)); return;
        default: RaiseUnsupportedTypes(E, {0});
    }
}

// The result comes first in PolyRoots but second in PolyCoeff.
void PolyRootsBody(TExprRec& E) { RequireVector(E); PolyRoots(ResultVector(E), *E.Args[0]->VectorValue()); }
void PolyCoeffBody(TExprRec& E) { RequireVector(E); PolyCoeff(*E.Args[0]->VectorValue(), ResultVector(E)); }

// (q, r) = deconv(b, a): the quotient and the remainder into the two written arguments.
void DeconvBody(TExprRec& E) {
    RequireVector(E);
    if (E.Args[1]->ValueType() != vtVectorValue) throw ERixParseError("deconv: second parameter must be a vector!");
    // The written arguments may be the variables read: the quotient is written before
    // the remainder is formed from b and a, so those are read from copies.
    TPooled<TVec> b, a;
    b->Assign(*E.Args[0]->VectorValue());
    a->Assign(*E.Args[1]->VectorValue());
    // Arguments 2 and 3 are the variables q and r: the compiler turns (q, r) = deconv(b, a) into
    // deconv(b, a, q, r).
    TValueRec& q = *E.Args[2];
    TValueRec& r = *E.Args[3];
    // Retyping may already discard what q or r held, so it follows the copies above. Both must be
    // vectors before their VectorValue is handed to Deconv.
    q.SetValueType(vtVectorValue);
    r.SetValueType(vtVectorValue);
    Deconv(*b, *a, *q.VectorValue(), *r.VectorValue());
    E.Res.Undefine();
    E.Res.DefineLogical();
    E.Res.SetLogicalValue(true);
}

// ===== colconcat ============================================================================

// colconcat(a, ...) with 1 to 8 arguments: scalars and vectors stacked into one vector
// (complex when any of them is), or matrices of one column count stacked vertically.
void ColConcatBody(TExprRec& E) {
    // The first pass over the arguments checks kinds and finds the total length and whether the
    // result is complex; the second copies. Nothing is written before all checks have passed.
    bool matrices = false, others = false, complex = false;
    // Counted in 64 bits, so that the total is still exact when it is compared with INT_MAX below.
    int64_t length = 0;
    int cols = 0;  // of the first matrix, which need not be the first argument
    for (int k = 0; k < E.ArgCount; ++k) {
        TValueRec& a = *E.Args[size_t(k)];
        switch (a.ValueType()) {
            case vtDoubleValue: others = true; ++length; break;
            case vtComplexValue: others = true; complex = true; ++length; break;
            case vtVectorValue:
                others = true;
                complex = complex || a.VectorValue()->Complex();
                length += a.VectorValue()->Length();
                break;
            case vtMatrixValue: {
                const TRix& m = *a.MatrixValue();
                if (matrices && m.Cols() != cols)
                    throw ERixParseError("colconcat: matrices must have the same number of columns!");
                if (!matrices) cols = m.Cols();
                matrices = true;
                complex = complex || m.Complex();
                length += m.Length();
                break;
            }
            default: RaiseUnsupportedTypes(E, {k});
        }
    }
    // From here on the arguments are all matrices or none is, so the branch below need only test
    // the flag.
    if (matrices && others) throw ERixParseError("colconcat: matrices can not be concatenated with other values!");
    if (length > INT_MAX) throw ERixParseError("colconcat: the count is beyond the largest length!");
    TKorvane* out;
    if (matrices) {
        int rows = 0;
        for (int k = 0; k < E.ArgCount; ++k) rows += E.Args[size_t(k)]->MatrixValue()->Rows();
        // The comma operator orders the two steps: the result must be a matrix before its
        // MatrixValue is fetched.
        TRix& res = *(PrepareResult(E.Res, vtMatrixValue), E.Res.MatrixValue());
        res.Size(rows, cols, complex);
        out = &res;
    } else {
        TVec& res = ResultVector(E);
        res.Size(int(length), complex);
        out = &res;
    }
    // at is the next free element. Stacking matrices is plain appending because rows are stored
    // one after another: a 2 x 3 and a 1 x 3 matrix give 3 x 3, the second starting at element 6.
    int at = 0;
    for (int k = 0; k < E.ArgCount; ++k) {
        TValueRec& a = *E.Args[size_t(k)];
        if (a.ValueType() == vtDoubleValue || a.ValueType() == vtComplexValue) {
            // One complex argument makes the whole result complex, so real scalars then go into
            // the complex storage with a zero imaginary part.
            if (complex)
                out->CValues()[at] = a.ValueType() == vtComplexValue ? a.ComplexValue()
                                                                     : TCplx(TSample(a.DoubleValue()), 0);
            else
                out->Values()[at] = TSample(a.DoubleValue());
            ++at;
        } else {
            const TKorvane& src = Data(a);
            if (src.Length() > 0) out->Copy(src, 0, at, src.Length());
            at += src.Length();
        }
    }
}

// ArgCount is the count the word is registered with, results included: deconv has two inputs and
// two results, hence 4. colconcat passes -1 in place of a fixed count, and its body goes by
// E.ArgCount.
struct TVectorRow {
    const char* Name;
    int ArgCount;
    TExprFunc Body;
    const char* Help;
    // The declared results: the trailing arguments the body writes (deconv's two).
    int Results = 0;
};

// A name with two argument counts has a row for each, and the shared body tells them apart by
// E.ArgCount.
const TVectorRow VectorRows[] = {
    {"cumsum", 1, CumSumBody, "cumsum(x): cumulative sum of a vector, of the columns of a matrix"},
    {"dct", 1, DctBody<false>, "dct(x): discrete cosine transform (of each row of a matrix)"},
    {"idct", 1, DctBody<true>, "idct(x): inverse discrete cosine transform (of each row of a matrix)"},
    {"difference", 2, DifferenceBody, "difference(x,lag): x[i+lag] - x[i] (within each row of a matrix)"},
    {"fft", 1, FftBody, "fft(x): fast Fourier transform (of each row of a matrix)"},
    {"ifft", 1, IfftBody, "ifft(x): inverse fast Fourier transform (of each row of a matrix)"},
    {"iffttoreal", 1, IfftToRealBody, "iffttoreal(x): real signal from its spectrum (of each row of a matrix)"},
    {"fft2d", 1, Fft2dBody, "fft2d(x): two-dimensional fast Fourier transform of a matrix"},
    {"ifft2d", 1, Ifft2dBody, "ifft2d(x): inverse two-dimensional fast Fourier transform of a matrix"},
    {"ifft2dtoreal", 1, Ifft2dToRealBody, "ifft2dtoreal(x): real matrix from its two-dimensional spectrum"},
    {"median", 1, MedianBody, "median(x): median of a vector, of each row of a matrix"},
    {"normC", 1, NormCBody, "normC(x): largest magnitude of a vector, of each row of a matrix"},
    {"normL1", 1, NormL1Body, "normL1(x): sum of magnitudes of a vector, of each row of a matrix"},
    {"normL2", 1, NormL2Body, "normL2(x): Euclidean norm of a vector, of each row of a matrix"},
    {"sumofsqr", 1, SumOfSqrBody, "sumofsqr(x): sum of squares of a vector, of each row of a matrix"},
    {"autocorrNormal", 2, AutoCorrBody<&TVec::AutoCorrNormal, AutoCorrNormalName>,
     "autocorrNormal(x,lags): autocorrelation of lags 0..lags-1"},
    {"autocorrBiased", 2, AutoCorrBody<&TVec::AutoCorrBiased, AutoCorrBiasedName>,
     "autocorrBiased(x,lags): biased autocorrelation of lags 0..lags-1"},
    {"autocorrUnbiased", 2, AutoCorrBody<&TVec::AutoCorrUnBiased, AutoCorrUnbiasedName>,
     "autocorrUnbiased(x,lags): unbiased autocorrelation of lags 0..lags-1"},
    {"hilbert", 1, HilbertBody, "hilbert(x): analytic signal of a real vector"},
    {"integrate", 1, IntegrateBody, "integrate(x): x integrated once from 0"},
    {"integrate", 2, IntegrateBody, "integrate(x,init): x integrated Length(init) times from the values of init"},
    {"primes", 1, PrimesBody,
     "primes(n): returns n prime numbers up to value 1000. The values are fetched from a table."},
    {"sortascend", 1, SortBody<false>, "sortascend(x): x sorted ascending (each row of a matrix)"},
    {"sortascend", 2, SortBody<false>, "sortascend(x,col): matrix rows sorted ascending by column col"},
    {"sortdescend", 1, SortBody<true>, "sortdescend(x): x sorted descending (each row of a matrix)"},
    {"sortdescend", 2, SortBody<true>, "sortdescend(x,col): matrix rows sorted descending by column col"},
    {"zeros", 1, FilledBody<0>, "zeros(n): vector of n zeros"},
    {"zeros", 2, FilledBody<0>, "zeros(r,c): r x c matrix of zeros"},
    {"ones", 1, FilledBody<1>, "ones(n): vector of n ones"},
    {"ones", 2, FilledBody<1>, "ones(r,c): r x c matrix of ones"},
    {"deconv", 4, DeconvBody,
     "(qoutiend, reminder) = deconv(b, a), returns the quotiend of b/a and reminder in the parameter.", 2},
    {"polyeval", 2, PolyEvalBody, "polyeval(x,coeff): polynomial of coefficients coeff (highest power first) at x"},
    {"polyroots", 1, PolyRootsBody, "polyroots(coeff): roots of the polynomial"},
    {"polycoeff", 1, PolyCoeffBody, "polycoeff(roots): coefficients of the polynomial of the roots"},
    {"colconcat", -1, ColConcatBody,
     "colconcat(a, b, c,...): Column concatenation creates vector or matrix from parameters passed to the function. "
     "Parameters can be value, vector or matrix."},
};

}  // namespace

void RegisterVectorBuiltIns(TRixExpression& Engine) {
    for (const TVectorRow& row : VectorRows) RegisterFunction(Engine, row.Name, row.ArgCount, row.Body, row.Results, row.Results, row.Help);
}

std::vector<TBuiltInName> VectorBuiltInNames() { return NamesOf(VectorRows); }
