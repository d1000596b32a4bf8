// Random ranges, selections and indexed assignments against the values and errors the
// rules give (tools/expression/builtins/ranges_sweep.py): ranges at and beyond the ends, negative
// and non-landing steps, empty ranges, halves, huge numbers, NaN and infinities, rows,
// columns and blocks of real and complex matrices, writes of matching and mismatching
// sizes, sources read from the destination itself. A refused row writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "expression/engine/rix_parse_error.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace {
namespace test_ranges_sweep {

using builtin_tests::C;

struct TRangeRow {
    int Line = 0;
    std::string Text, Kind, Third, Fourth;
    std::vector<C> Values;
};

std::vector<TRangeRow> ReadRows(const std::string& Path) {
    std::vector<TRangeRow> rows;
    for (const auto& [n, fields] : builtin_tests::ReadSweepLines(Path)) {
        TRangeRow row{n, fields[0], fields[1], fields.size() > 2 ? fields[2] : "", fields.size() > 3 ? fields[3] : "", {}};
        // A kind followed by "d" or "s": that build only.
        if (row.Kind.size() == 2) {
            if ((row.Kind[1] == 'd') == TPrecisionTraits::Single) continue;
            row.Kind.pop_back();
        }
        if (row.Kind != "e") row.Values = builtin_tests::ParseValueList(row.Third);
        rows.push_back(row);
    }
    return rows;
}

TVec& VectorVar(TRixExpression& e, const char* Name) {
    TValueRec* value = e.VarByName(Name);
    return *(value ? value : e.DefineVector(Name))->VectorValue();
}
TRix& MatrixVar(TRixExpression& e, const char* Name) {
    TValueRec* value = e.VarByName(Name);
    return *(value ? value : e.DefineMatrix(Name))->MatrixValue();
}

// The variables of the script, by value: defined, or filled again in the objects the
// compiled expression refers to.
void FillInputs(TRixExpression& e) {
    VectorVar(e, "v").SetIt(false, {10, 11, 12, 13, 14, 15});
    VectorVar(e, "z").SetCplx({TCplx(1, 0.5), TCplx(2, -0.5), TCplx(3, -1.5), TCplx(4, -2.5)});
    VectorVar(e, "e0").Size(0, false);
    VectorVar(e, "u").SetIt(false, {-1, -2, -3});
    VectorVar(e, "q").SetCplx({TCplx(1, 1), TCplx(2, -2)});
    VectorVar(e, "mk").SetIt(false, {1, 0, 0.4, -0.6, 2, 0});
    VectorVar(e, "rm").SetIt(false, {1, 0.5, 1.5});
    VectorVar(e, "lm").SetIt(false, {1, 0, -1, 0.5, 1.5, -0.5, std::numeric_limits<double>::quiet_NaN(), 0.51, 0, 0, 3, 0});
    TRix& m = MatrixVar(e, "m");
    m.Size(3, 4, false);
    for (int k = 0; k < 12; ++k) m.Values()[k] = TSample(100 + k);
    TRix& n = MatrixVar(e, "n");
    n.Size(2, 3, true);
    for (int k = 0; k < 6; ++k) n.CValues()[k] = TCplx(k, 10 + k);
    MatrixVar(e, "p").SetIt(2, 2, false, {-1, -2, -3, -4});
    MatrixVar(e, "r").SetIt(1, 3, false, {7, 8, 9});
    MatrixVar(e, "k").SetIt(3, 1, false, {4, 5, 6});
    MatrixVar(e, "mm").SetIt(3, 4, false, {1, 0, 0, 2, 0, 0.5, 1.5, 0, -1, 0, 0, 1});
    TValueRec* c = e.VarByName("c");
    (c ? c : e.DefineComplex("c"))->SetComplexValue(TCplx(0.5, -1.5));
}

// Every variable's kind, shape, complexity and values, as text.
std::string Snapshot(TRixExpression& e) {
    std::ostringstream out;
    out.precision(17);
    for (const char* name : {"v", "z", "e0", "u", "q", "mk", "rm", "lm", "m", "n", "p", "r", "k", "mm"}) {
        TValueRec* value = e.VarByName(name);
        if (!value) {
            out << name << " missing; ";
            continue;
        }
        out << name << " " << TypeNames[value->ValueType()];
        if (value->ValueType() == vtMatrixValue)
            out << " " << value->MatrixValue()->Rows() << "x" << value->MatrixValue()->Cols();
        const bool cplx = value->ValueType() == vtMatrixValue ? value->MatrixValue()->Complex()
                                                              : value->ValueType() == vtVectorValue && value->VectorValue()->Complex();
        out << (cplx ? " complex:" : ":");
        for (const C& x : builtin_tests::ValuesOf(*value)) out << " " << x.real() << "," << x.imag();
        out << "; ";
    }
    return out.str();
}

std::string ResultText(TValueRec& r) {
    std::ostringstream out;
    out.precision(17);
    out << TypeNames[r.ValueType()];
    if (r.ValueType() == vtMatrixValue) out << " " << r.MatrixValue()->Rows() << "x" << r.MatrixValue()->Cols();
    for (const C& v : builtin_tests::ValuesOf(r)) out << " " << v.real() << "," << v.imag();
    return out.str();
}

char ClassOf(const Exception& err) {
    if (dynamic_cast<const ERixParseError*>(&err)) return 'R';
    if (dynamic_cast<const EKorvaneRangeError*>(&err)) return 'G';
    if (dynamic_cast<const EKorvaneException*>(&err)) return 'K';
    if (dynamic_cast<const EDivByZero*>(&err)) return 'Z';
    return '?';
}

bool Near(double got, double want, double tol) {
    if (std::isnan(want)) return std::isnan(got);
    if (std::isinf(want)) return got == want;
    return std::abs(got - want) <= tol * std::max(1.0, std::abs(want));
}

// One evaluation of the row's expression: its outcome, or an empty text when it agrees.
std::string Attempt(TRixExpression& e, const TRangeRow& row, double tol) {
    const std::string before = Snapshot(e);
    try {
        TValueRec& r = e.Evaluate();
        if (row.Kind == "e") return "gave " + ResultText(r);
        const bool matrix = row.Kind == "m" || row.Kind == "n";
        const bool vector = row.Kind == "v" || row.Kind == "w";
        const bool cplx = row.Kind == "c" || row.Kind == "w" || row.Kind == "n";
        const TValueType want = matrix ? vtMatrixValue : vector ? vtVectorValue : cplx ? vtComplexValue : vtDoubleValue;
        if (r.ValueType() != want) return "kind " + ResultText(r);
        if (matrix) {
            TRix& x = *r.MatrixValue();
            if (std::to_string(x.Rows()) + "x" + std::to_string(x.Cols()) != row.Fourth) return "shape " + ResultText(r);
            if (x.Complex() != cplx) return "complexity " + ResultText(r);
        }
        if (vector && r.VectorValue()->Complex() != cplx) return "complexity " + ResultText(r);
        const auto values = builtin_tests::ValuesOf(r);
        if (values.size() != row.Values.size()) return "length " + ResultText(r);
        for (size_t k = 0; k < values.size(); ++k)
            if (!Near(values[k].real(), row.Values[k].real(), tol) || !Near(values[k].imag(), row.Values[k].imag(), tol))
                return "value " + ResultText(r);
        return "";
    } catch (const Exception& err) {
        if (row.Kind != "e") return "raised \"" + err.Message() + "\"";
        if (err.Message() != row.Fourth || ClassOf(err) != row.Third[0])
            return std::string("raised ") + ClassOf(err) + " \"" + err.Message() + "\"";
        // Every check comes before the first write.
        const std::string after = Snapshot(e);
        if (after != before) return "wrote before raising: " + after;
        return "";
    } catch (const std::exception& err) {
        return std::string("foreign exception ") + err.what();
    }
}

// The row evaluated, then evaluated again (the variant chosen at the first evaluation)
// after the variables were filled anew in place: an assignment has made its destination
// complex, which the second evaluation finds real again.
std::string Check(const TRangeRow& row, double tol) {
    TRixExpression e;
    builtin_tests::AddBorrowedWords(e);
    FillInputs(e);
    try {
        e.AddExpr(row.Text);
    } catch (const Exception& err) {
        // Constant parts are folded as the text is compiled.
        if (row.Kind == "e" && err.Message() == row.Fourth && ClassOf(err) == row.Third[0]) return "";
        return "compile raised \"" + err.Message() + "\"";
    }
    std::string outcome = Attempt(e, row, tol);
    if (!outcome.empty()) return outcome;
    FillInputs(e);
    outcome = Attempt(e, row, tol);
    return outcome.empty() ? "" : "again: " + outcome;
}

TEST(RangesSweep, RowsFollowTheIndexingRules) {
    // A larger table of the same script can be run in place of the committed one.
    const char* path = std::getenv("WAVEMIRE_RANGES_TABLE");
    const auto rows = ReadRows(path ? path : TestDataPath("expression/builtins/ranges_sweep.txt"));
    ASSERT_FALSE(rows.empty());
    const double tol = 4 * TPrecisionTraits::CompareTolerance;
    int failed = 0;
    for (const auto& row : rows) {
        const std::string outcome = Check(row, tol);
        if (outcome.empty()) continue;
        ++failed;
        ADD_FAILURE() << "line " << row.Line << ": " << row.Text << "   [" << row.Kind << " " << row.Third << " "
                      << row.Fourth << "]   " << outcome;
    }
    EXPECT_EQ(failed, 0);
}

}  // namespace test_ranges_sweep
}  // namespace
