// Random expressions against the values the language's rules give them
// (tools/expression/builtins/expression_sweep.py): nested operators of every precedence, sign and
// "not" runs, postfix operators, element-wise calls with edge arguments, reductions,
// selections, assignments, literals in every form, results as printed, and near-miss or
// junk texts that must be refused with the system's own errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace {
namespace test_expression_sweep {

using builtin_tests::C;

struct TSweepRow {
    int Line = 0;
    std::string Text, Kind, Message;
    std::string Printed;  // a scalar or real vector result as the language prints it
    std::vector<C> Values;
};

std::vector<TSweepRow> ReadRows(const std::string& Path) {
    std::vector<TSweepRow> rows;
    for (const auto& [n, fields] : builtin_tests::ReadSweepLines(Path)) {
        TSweepRow row{n, fields[0], fields[1], fields.size() > 2 ? fields[2] : "", fields.size() > 3 ? fields[3] : "", {}};
        // A kind followed by "d": beyond what the single build's floats hold.
        if (row.Kind.size() == 2 && row.Kind[1] == 'd') {
            if (TPrecisionTraits::Single) continue;
            row.Kind.pop_back();
        }
        if (row.Kind != "e" && row.Kind != "x" && row.Kind != "j") row.Values = builtin_tests::ParseValueList(row.Message);
        rows.push_back(row);
    }
    return rows;
}

void DefineInputs(TRixExpression& e) {
    e.DefineDouble("a")->SetDoubleValue(1.5);
    e.DefineDouble("b")->SetDoubleValue(-2.0);
    e.DefineComplex("c")->SetComplexValue(TCplx(0.5, -1.5));
    e.DefineVector("x")->VectorValue()->SetIt({0.5, -1.25, 2.0, 3.5, 7.0});
    e.DefineVector("z")->VectorValue()->SetCplx(
        {TCplx(1, 2), TCplx(-0.5, 0.25), TCplx(2, -1), TCplx(0, 1), TCplx(-3, -0.5)});
    e.DefineVector("w")->VectorValue()->SetIt({2.0, 0.0, -3.0});
    TRix& m = *e.DefineMatrix("m")->MatrixValue();
    m.Size(2, 3, false);
    const double rows[] = {0.5, -1.0, 2.0, 0.00005, 3.0, -0.25};
    for (int k = 0; k < 6; ++k) m.Values(k / 3, k % 3) = TSample(rows[k]);
    // Domain edges; the single build holds them as floats (1e300 overflows there).
    const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-300, -1e-300, 1e300, 5e-324, 709.0, -745.0,
                            3.141592653589793, 1.5707963267948966, 2.5, -2.5, 1e-8, 171.0, 0.9999999999999999};
    TVec& edge = *e.DefineVector("edge")->VectorValue();
    edge.Size(int(std::size(edges)), false);
    for (size_t k = 0; k < std::size(edges); ++k) edge.Values()[k] = TSample(edges[k]);
}

// A part within tol of the value's magnitude (at least 1): complex results are
// compared as numbers, not part by part.
bool NearPart(double got, double want, double scale, double tol) {
    if (std::isnan(want)) return std::isnan(got);
    if (std::isinf(want)) return got == want;
    return std::abs(got - want) <= tol * std::max(1.0, scale);
}

std::string ResultText(TValueRec& r) {
    std::ostringstream out;
    out.precision(17);
    for (const C& v : builtin_tests::ValuesOf(r)) out << v.real() << "," << v.imag() << " ";
    return std::string(TypeNames[r.ValueType()]) + " " + out.str();
}

// One row: its outcome, or an empty text when it agrees.
std::string Check(TRixExpression& e, const TSweepRow& row, double tol) {
    std::string got;
    try {
        // Statements separated by ";" run in order (a variable assigned and read again);
        // junk texts are one expression each.
        if (row.Kind != "j" && row.Text.find(';') != std::string::npos) {
            e.SetExpressions(row.Text);
        } else {
            e.ClearExpressions();
            e.AddExpr(row.Text);
        }
        TValueRec& r = e.Evaluate();
        if (row.Kind == "j") {
            if (r.ValueType() != vtString) (void)r.AsString();
            return "";
        }
        if (row.Kind == "e" || row.Kind == "x") return "gave " + ResultText(r);
        const bool vector = row.Kind == "v" || row.Kind == "w";
        const bool matrix = row.Kind == "m" || row.Kind == "n";
        const bool cplx = row.Kind == "c" || row.Kind == "w" || row.Kind == "n";
        const TValueType want = matrix ? vtMatrixValue : vector ? vtVectorValue : cplx ? vtComplexValue : vtDoubleValue;
        if (r.ValueType() != want) return "kind " + ResultText(r);
        if (matrix) {
            const std::string shape = std::to_string(r.MatrixValue()->Rows()) + "x" + std::to_string(r.MatrixValue()->Cols());
            if (shape != row.Printed) return "shape " + shape;
        }
        const auto values = builtin_tests::ValuesOf(r);
        if (values.size() != row.Values.size()) return "length " + ResultText(r);
        for (size_t k = 0; k < values.size(); ++k) {
            const C want = row.Values[k];
            double scale = 0;  // the magnitude, or the finite part beside a NaN or infinite one
            for (double part : {want.real(), want.imag()})
                if (std::isfinite(part)) scale = std::max(scale, std::abs(part));
            if (std::isfinite(std::abs(want))) scale = std::abs(want);
            if (!NearPart(values[k].real(), want.real(), scale, tol) || !NearPart(values[k].imag(), want.imag(), scale, tol))
                return "value " + ResultText(r);
        }
        // The text of exactly the value the row holds (a last-bit difference may move the
        // 15th digit); 15 significant digits are the double build's, the single build prints 7.
        bool exact = true;
        for (size_t k = 0; k < values.size(); ++k) exact = exact && values[k] == row.Values[k];
        if (!TPrecisionTraits::Single && !matrix && exact && !row.Printed.empty() && r.AsString() != row.Printed)
            return "printed " + r.AsString() + " for " + row.Printed;
        (void)r.AsString();
        return "";
    } catch (const ERixParseError& err) {
        // Any of the errors met in the row: constant parts are folded (and fail) first.
        if (row.Kind == "e")
            for (const auto& message : SplitFields(row.Message, '|'))
                if (err.Message() == message) return "";
        if (row.Kind == "x" || row.Kind == "j") return "";
        return "raised \"" + err.Message() + "\"";
    } catch (const Exception& err) {
        if (row.Kind == "x" || row.Kind == "j") return "";
        return "raised other \"" + err.Message() + "\"";
    } catch (const std::exception& err) {
        return std::string("foreign exception ") + err.what();
    }
}

TEST(ExpressionSweep, RowsFollowTheLanguageRules) {
    TRixExpression e;
    DefineInputs(e);
    // A larger table of the same script can be run in place of the committed one.
    const char* path = std::getenv("WAVEMIRE_SWEEP_TABLE");
    const auto rows = ReadRows(path ? path : TestDataPath("expression/builtins/expression_sweep.txt"));
    ASSERT_FALSE(rows.empty());
    const double tol = 1e3 * TPrecisionTraits::Tolerance;
    int failed = 0;
    for (const auto& row : rows) {
        const std::string outcome = Check(e, row, tol);
        if (outcome.empty()) continue;
        ++failed;
        ADD_FAILURE() << "line " << row.Line << ": " << row.Text << "   [" << row.Kind << " " << row.Message
                      << "]   " << outcome;
    }
    EXPECT_EQ(failed, 0);
}

}  // namespace test_expression_sweep
}  // namespace
