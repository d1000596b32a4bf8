// An engine with the built-in vocabulary for the built-in tests, plus the few words those
// tests write that other built-in families provide: the constants i, nan and inf.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "expression/engine/dispatch.h"
#include "expression/engine/rix_expression.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "tests/support/oracle_table.h"
#include "tests/support/test_data.h"

namespace builtin_tests {

using C = std::complex<double>;

// The built-ins and the borrowed words.
inline void AddBorrowedWords(TRixExpression& e) {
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

// The message of the exception Action raises ("no exception" when none).
inline std::string RaisedBy(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

inline std::vector<C> Reals(std::initializer_list<double> xs) {
    std::vector<C> out;
    for (double x : xs) out.emplace_back(x, 0);
    return out;
}

// The lines of a sweep table with their line numbers, split at tabs; blank lines and
// "#" comments left out, and lines of fewer than two fields.
inline std::vector<std::pair<int, std::vector<std::string>>> ReadSweepLines(const std::string& Path) {
    std::vector<std::pair<int, std::vector<std::string>>> lines;
    std::ifstream in(Path);
    EXPECT_TRUE(in.good()) << "missing table " << Path;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        auto fields = SplitFields(line, '\t');
        if (fields.size() >= 2) lines.emplace_back(n, std::move(fields));
    }
    return lines;
}

// Values separated by blanks, each "re" or "re,im" (strtod: subnormal values read without
// a range error).
inline std::vector<C> ParseValueList(const std::string& Text) {
    std::vector<C> out;
    std::istringstream values(Text);
    for (std::string v; values >> v;) {
        const auto parts = SplitFields(v, ',');
        out.emplace_back(std::strtod(parts[0].c_str(), nullptr),
                         parts.size() > 1 ? std::strtod(parts[1].c_str(), nullptr) : 0.0);
    }
    return out;
}

// A row of the tables the scripts in tools/expression/ write: the expression, its numpy
// meaning, the shape ("s", "v <n>", "m <rows> <cols>") and the values in row order.
struct TExprOracleRow {
    std::string Ours, Numpy, Shape;
    std::vector<C> Values;
};

inline std::vector<TExprOracleRow> ReadExprOracleRows(const std::string& Name) {
    std::vector<TExprOracleRow> rows;
    std::ifstream in(TestDataPath(Name));
    EXPECT_TRUE(in.good()) << "missing table " << Name;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitFields(line, '\t');
        if (f.size() != 5) continue;
        TExprOracleRow row{f[0], f[1], f[2], {}};
        std::istringstream values(f[4]);
        for (std::string v; values >> v;) {
            const auto parts = SplitFields(v, ',');
            // strtod: subnormal values too (std::stod refuses them).
            row.Values.emplace_back(std::strtod(parts[0].c_str(), nullptr),
                                    parts.size() > 1 ? std::strtod(parts[1].c_str(), nullptr) : 0.0);
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string ShapeOf(TValueRec& r) {
    switch (r.ValueType()) {
        case vtVectorValue: return "v " + std::to_string(r.VectorValue()->Length());
        case vtMatrixValue:
            return "m " + std::to_string(r.MatrixValue()->Rows()) + " " + std::to_string(r.MatrixValue()->Cols());
        default: return "s";
    }
}

// Whether got is want within Tolerance: NaN parts match NaN, infinite parts the same
// infinity, the others |got - want| <= Tolerance.
inline bool PartsAgree(double got, double want, double Tolerance) {
    if (std::isnan(want)) return std::isnan(got);
    if (std::isinf(want)) return got == want;
    return std::abs(got - want) <= Tolerance;
}

// The operands of the function tables (tools/expression/builtins/elementwise_functions_reference.py).
inline void DefineFunctionOperands(TRixExpression& e) {
    e.DefineDouble("x")->SetDoubleValue(0.6);
    e.DefineDouble("y")->SetDoubleValue(-2.5);
    e.DefineDouble("s")->SetDoubleValue(1.75);
    e.DefineComplex("c")->SetComplexValue(TCplx(0.5, -1.5));
    e.DefineComplex("d")->SetComplexValue(TCplx(-2, 0.75));
    e.DefineVector("v")->VectorValue()->SetIt({0.5, -0.25, 0.75});
    e.DefineVector("w")->VectorValue()->SetIt({1.5, 2.5, 4.0});
    e.DefineVector("u")->VectorValue()->SetCplx({TCplx(1, 2), TCplx(-0.5, 0.25), TCplx(2, -1)});
    e.DefineMatrix("r")->MatrixValue()->SetIt(2, 3, false, {1.0, -2.25, 0.5, 3.5, 0.25, -1.0});
    e.DefineMatrix("z")->MatrixValue()->SetIt(2, 3, true, {2, 1, -1, 0.5, 0.25, -0.75, 0, 1, 3, -1, -0.5, 2});
    e.DefineMatrix("p")->MatrixValue()->SetIt(2, 3, true, {2, 0.5, 1.5, -1, 0.5, 3, 1, -2.5, 3, 0.25, 0.75, 1});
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
    // Every row of the table evaluated and compared with its shape and values, within
    // Tolerance(row) relative to the row's largest finite value.
    template <class TToleranceOf>
    void ExpectRowsAgree(const std::vector<TExprOracleRow>& Rows, TToleranceOf&& ToleranceOf) {
        for (const auto& row : Rows) {
            SCOPED_TRACE(row.Ours + "   means   " + row.Numpy);
            TValueRec* result = nullptr;
            try {
                result = &Eval(row.Ours);
            } catch (const std::exception& x) {
                ADD_FAILURE() << "raised " << x.what();
                continue;
            }
            TValueRec& r = *result;
            EXPECT_EQ(ShapeOf(r), row.Shape);
            const std::vector<C> got = ValuesOf(r);
            ASSERT_EQ(got.size(), row.Values.size());
            double scale = 1;
            for (const C& want : row.Values)
                if (std::isfinite(std::abs(want))) scale = std::max(scale, std::abs(want));
            const double tolerance = ToleranceOf(row) * scale;
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_TRUE(PartsAgree(got[k].real(), row.Values[k].real(), tolerance) &&
                            PartsAgree(got[k].imag(), row.Values[k].imag(), tolerance))
                    << k << ": " << got[k] << " vs " << row.Values[k];
        }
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
