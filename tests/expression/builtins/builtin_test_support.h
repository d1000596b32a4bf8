// An engine with the built-in vocabulary for the operator and indexing tests, plus the
// few words those tests write that other built-in families provide: the prefix minus
// "-@" (so that -1 can be written) and the constants i, nan and inf.
#pragma once

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expression/engine/dispatch.h"
#include "expression/engine/rix_expression.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace builtin_tests {

using C = std::complex<double>;

inline void NegDouble(TExprRec& E) { E.Res.SetDoubleValue(-E.Args[0]->DoubleValue()); }
inline void NegComplex(TExprRec& E) { E.Res.SetComplexValue(-E.Args[0]->ComplexValue()); }
inline void NegVector(TExprRec& E) { E.Res.VectorValue()->Sign(*E.Args[0]->VectorValue()); }
inline void NegMatrix(TExprRec& E) { E.Res.MatrixValue()->Sign(*E.Args[0]->MatrixValue()); }
inline constexpr TDispatchTable9 NegTable = UnaryTable(NegDouble, NegComplex, NegVector, NegMatrix);

// The built-ins and the borrowed words.
inline void AddBorrowedWords(TRixExpression& e) {
    e.DefineOperator("-@", DispatchUnary<NegTable>, 1, 10, "-x: minus operator");
    e.DefineComplexConstant("i", TCplx(0, 1));
    e.DefineDoubleConstant("nan", std::numeric_limits<double>::quiet_NaN());
    e.DefineDoubleConstant("inf", std::numeric_limits<double>::infinity());
}

// The values of a result in row order, as complex numbers.
inline std::vector<C> ValuesOf(TValueRec& r) {
    std::vector<C> out;
    switch (r.ValueType()) {
        case vtDoubleValue: out.emplace_back(r.DoubleValue(), 0); break;
        case vtComplexValue: out.emplace_back(r.ComplexValue().Re, r.ComplexValue().Im); break;
        case vtVectorValue:
        case vtMatrixValue: {
            TKorvane& a = r.ValueType() == vtVectorValue ? static_cast<TKorvane&>(*r.VectorValue())
                                                         : static_cast<TKorvane&>(*r.MatrixValue());
            for (int k = 0; k < a.Length(); ++k)
                out.push_back(a.Complex() ? C(a.CValues()[k].Re, a.CValues()[k].Im) : C(a.Values()[k], 0));
            break;
        }
        default: ADD_FAILURE() << "unexpected kind " << TypeNames[r.ValueType()];
    }
    return out;
}

inline std::vector<C> Reals(std::initializer_list<double> xs) {
    std::vector<C> out;
    for (double x : xs) out.emplace_back(x, 0);
    return out;
}

// An engine with the test vectors and matrices bound by reference.
class BuiltinTest : public ::testing::Test {
protected:
    BuiltinTest() {
        AddBorrowedWords(e);
        FillVector(4);
        FillMatrix(3, 3);
        e.DefineVector("av", av);
        e.DefineMatrix("am", am);
    }

    // av := 0, 1, ... (n values); am := rows x cols of 0, 1, ... in row order.
    void FillVector(int n, bool Complex = false) {
        av.Size(n, Complex);
        av.Ramp();
    }
    void FillMatrix(int rows, int cols) {
        am.Size(rows, cols, false);
        for (int k = 0; k < am.Length(); ++k) am.Values()[k] = TSample(k);
    }

    // The value of one expression.
    TValueRec& Eval(const std::string& Text) {
        e.ClearExpressions();
        e.AddExpr(Text);
        return e.Evaluate();
    }
    std::vector<C> Values(const std::string& Text) { return ValuesOf(Eval(Text)); }
    // The message of the exception the expression raises ("" when none).
    std::string Raised(const std::string& Text) {
        try {
            Eval(Text);
        } catch (const std::exception& x) {
            return x.what();
        }
        return "";
    }
    std::vector<C> Elements(TKorvane& a) {
        std::vector<C> out;
        for (int k = 0; k < a.Length(); ++k)
            out.push_back(a.Complex() ? C(a.CValues()[k].Re, a.CValues()[k].Im) : C(a.Values()[k], 0));
        return out;
    }

    TRixExpression e;
    TVec av;
    TRix am;
};

}  // namespace builtin_tests
