// The element-wise operators and the relations of Matrix on random matrices against
// numpy and mpmath (tools/expression/matrix_sweep.py --wrapper): every destination (a
// new object, the left or the right operand's, both operands one object), library
// operands, real and complex scalars, vectors of the same element count, shapes 0x0 to
// 40x40 and values over many decades.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "expression/wrappers/rix_expr.h"
#include "tests/expression/matrix_sweep_rows.h"

namespace {
namespace test_matrix_wrapper_sweep {

using namespace matrix_sweep_rows;

Matrix Wrap(const TRix& Src) {
    Matrix m;
    static_cast<TRix&>(m).Assign(Src);
    return m;
}
Vector Wrap(const TVec& Src) {
    Vector v;
    static_cast<TVec&>(v).Assign(Src);
    return v;
}

std::string Outcome(const TRow& row, const Matrix& m) {
    return CompareArray(row, true, m.Rows(), m.Cols(), m.Object());
}
std::string Outcome(const TRow& row, bool b) {
    if (row.Kind != "b") return "gave a logical";
    return b == (row.Values[0].real() != 0) ? "" : "gave " + std::to_string(b);
}

// The forms of the table: a, b the wrappers of A and B, r the library matrix B passed
// directly, v the wrapper of v, x and c the scalars.
struct TOperands {
    Matrix a, b;
    TRix& r;
    Vector v;
    double x;
    TCplx c;
};
using TForm = std::function<std::string(const TRow&, TOperands&)>;
#define FORM(Text, Expr) \
    {Text, [](const TRow& row, TOperands& o) { return Outcome(row, Expr); }}
const std::map<std::string, TForm> Forms = {
    FORM("A+B", Matrix(o.a + o.b)), FORM("A-B", Matrix(o.a - o.b)), FORM("A*B", Matrix(o.a * o.b)),
    FORM("A/B", Matrix(o.a / o.b)), FORM("A=A+B", (o.a = o.a + o.b)), FORM("B=A+B", (o.b = o.a + o.b)),
    FORM("A=A-B", (o.a = o.a - o.b)), FORM("B=A-B", (o.b = o.a - o.b)), FORM("A=A*B", (o.a = o.a * o.b)),
    FORM("B=A*B", (o.b = o.a * o.b)), FORM("A=A/B", (o.a = o.a / o.b)), FORM("B=A/B", (o.b = o.a / o.b)),
    FORM("A+R", Matrix(o.a + o.r)), FORM("R-A", Matrix(o.r - o.a)), FORM("R/A", Matrix(o.r / o.a)),
    FORM("A+A", Matrix(o.a + o.a)), FORM("A=A/A", (o.a = o.a / o.a)), FORM("A=A-A", (o.a = o.a - o.a)),
    FORM("A+x", Matrix(o.a + o.x)), FORM("x+A", Matrix(o.x + o.a)), FORM("A-x", Matrix(o.a - o.x)),
    FORM("x-A", Matrix(o.x - o.a)), FORM("A*x", Matrix(o.a * o.x)), FORM("x*A", Matrix(o.x * o.a)),
    FORM("A/x", Matrix(o.a / o.x)), FORM("x/A", Matrix(o.x / o.a)), FORM("A+c", Matrix(o.a + o.c)),
    FORM("c+A", Matrix(o.c + o.a)), FORM("A-c", Matrix(o.a - o.c)), FORM("c-A", Matrix(o.c - o.a)),
    FORM("A*c", Matrix(o.a * o.c)), FORM("c*A", Matrix(o.c * o.a)), FORM("A/c", Matrix(o.a / o.c)),
    FORM("c/A", Matrix(o.c / o.a)), FORM("-A", Matrix(-o.a)), FORM("A*v", Matrix(o.a * o.v)),
    FORM("v*A", Matrix(o.v * o.a)), FORM("A=A/x", (o.a = o.a / o.x)), FORM("A=x/A", (o.a = o.x / o.a)),
    FORM("A=A/c", (o.a = o.a / o.c)), FORM("A>B", o.a > o.b), FORM("A>=B", o.a >= o.b), FORM("A<B", o.a < o.b),
    FORM("A<=B", o.a <= o.b), FORM("A>x", o.a > o.x), FORM("x<A", o.x < o.a), FORM("A>=v", o.a >= o.v),
    FORM("v<=A", o.v <= o.a), FORM("A==B", o.a == o.b), FORM("A!=B", o.a != o.b), FORM("A==x", o.a == o.x),
    FORM("A==R", o.a == o.r),
};
#undef FORM

TEST(MatrixWrapperSweep, RowsAgreeWithNumpy) {
    // A larger table of the same script can be run in place of the committed one.
    const char* path = std::getenv("WAVEMIRE_MATRIX_WRAPPER_SWEEP_TABLE");
    ExpectRowsAgree(ReadRows(path ? path : TestDataPath("expression/wrappers/matrix_wrapper_sweep.txt")), [](const TRow& row) {
        try {
            const auto form = Forms.find(row.Text);
            if (form == Forms.end()) return std::string("unknown form");
            TSweepInputs in;
            in.Set(row.Inputs);
            TOperands o{Wrap(in.A), Wrap(in.B), in.B, Wrap(in.v), in.x, in.c};
            return form->second(row, o);
        } catch (const Exception& err) {
            if (row.Kind == "e" && err.Message() == row.Message) return std::string();
            return "raised \"" + err.Message() + "\"";
        }
    });
}

}  // namespace test_matrix_wrapper_sweep
}  // namespace
