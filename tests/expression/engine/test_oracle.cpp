// Expressions over fixed arrays against numpy (tools/expression/engine/expression_reference.py).
// A row runs on the first engine that knows all its words: the full vocabulary, else the
// engine tests' own words.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/expression/engine/test_words.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_oracle {

namespace {

// Rows of a text table, each holding an expression, its numpy counterpart, the words it needs and
// the expected numbers, are run through the engine and compared number by number. ReadRows parses
// the table, DefineInputs gives two engines the same variables, and Knows picks the engine for
// each row. Results of any accepted kind are flattened into real and imaginary lists, which Near
// then compares. Rows that neither engine can run are skipped, so the test also demands a minimum
// number of rows that did run.
struct TOracleRow {
    std::string Ours, Numpy;
    std::vector<std::string> Words;
    bool Complex = false;
    std::vector<double> Re, Im;
};

// A file that cannot be opened gives no rows instead of an error; the caller's minimum row count
// catches that. A line that does not split into exactly five fields is dropped.
std::vector<TOracleRow> ReadRows() {
    std::vector<TOracleRow> rows;
    std::string path = WAVEMIRE_TEST_DATA;
    path += "/expression/engine/expression_oracle.txt";
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto fields = SplitFields(line, '\t');
        if (fields.size() != 5) continue;
        TOracleRow row{fields[0], fields[1], SplitFields(fields[2], ','), fields[3] == "c", {}, {}};
        std::istringstream values(fields[4]);
        std::string v;
        while (values >> v) {
            const auto parts = SplitFields(v, ',');
            row.Re.push_back(std::stod(parts[0]));
            // The value 1.5,-2 gives 1.5 and -2, and a plain 3 gives 3 and 0, so Re and Im stay
            // equally long.
            row.Im.push_back(parts.size() > 1 ? std::stod(parts[1]) : 0.0);
        }
        rows.push_back(row);
    }
    return rows;
}

// The expected values in the table belong to these inputs; changing a number here makes the stored
// results wrong.
void DefineInputs(TRixExpression& e) {
    e.DefineVector("x")->VectorValue()->SetIt({0.5, -1.25, 2.0, 3.5});
    e.DefineVector("z")->VectorValue()->SetCplx({TCplx(1, 2), TCplx(-0.5, 0.25), TCplx(2, -1), TCplx(0, 1)});
    e.DefineDouble("a")->SetDoubleValue(1.5);
    e.DefineDouble("b")->SetDoubleValue(-2.0);
    e.DefineComplex("c")->SetComplexValue(TCplx(0.5, -1.5));
}

bool Knows(const TRixExpression& e, const std::vector<std::string>& words) {
    for (const auto& w : words) {
        int index = 0;
        if (!e.WordList().Find(w, index)) return false;
    }
    return true;
}

bool Near(double got, double want) {
    // NaN compares unequal to everything, so an expected NaN needs its own test.
    if (std::isnan(want)) return std::isnan(got);
    // The tolerance is relative above 1 and absolute below: for 200 it is 200 times as wide as for
    // 1, while 0.01 gets the same as 1.
    return std::abs(got - want) <= 10 * TPrecisionTraits::Tolerance * std::max(1.0, std::abs(want));
}

TEST(Oracle, RowsAgreeWithNumpy) {
    TRixExpression full;
    TRixExpression test(TRixExpression::vcSyntaxOnly);
    RegisterTestWords(test);
    DefineInputs(full);
    DefineInputs(test);
    const auto rows = ReadRows();
    ASSERT_GE(rows.size(), 20u);
    int ran = 0;
    for (const auto& row : rows) {
        TRixExpression* e = Knows(full, row.Words) ? &full : Knows(test, row.Words) ? &test : nullptr;
        if (!e) continue;  // switched on when its built-ins land
        SCOPED_TRACE(row.Ours + "   means   " + row.Numpy);
        ++ran;
        // Replaces the expression of the previous row; the input variables stay defined.
        e->SetExpressions(row.Ours);
        TValueRec& r = e->Evaluate();
        std::vector<double> re, im;
        switch (r.ValueType()) {
            case vtDoubleValue: re = {r.DoubleValue()}; im = {0}; break;
            case vtComplexValue: re = {r.ComplexValue().Re}; im = {r.ComplexValue().Im}; break;
            case vtVectorValue: {
                TVec& v = *r.VectorValue();
                for (int i = 0; i < v.Length(); ++i) {
                    // A complex vector is read through CValues and a real one by index, with zeros
                    // for its imaginary parts.
                    re.push_back(v.Complex() ? v.CValues()[i].Re : v[i]);
                    im.push_back(v.Complex() ? v.CValues()[i].Im : 0);
                }
                break;
            }
            default: FAIL() << "unexpected kind " << TypeNames[r.ValueType()];
        }
        // The loop indexes both lists together, so different lengths must end the test here.
        ASSERT_EQ(re.size(), row.Re.size());
        for (size_t i = 0; i < re.size(); ++i) {
            EXPECT_TRUE(Near(re[i], row.Re[i])) << i << ": " << re[i] << " vs " << row.Re[i];
            EXPECT_TRUE(Near(im[i], row.Im[i])) << i << ": " << im[i] << " vs " << row.Im[i];
        }
    }
    EXPECT_GE(ran, 20);
}

}  // namespace

}  // namespace test_oracle
}  // namespace
