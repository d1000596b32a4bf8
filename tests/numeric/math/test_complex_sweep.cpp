// The complex scalar functions at random points over the whole plane, on and next to
// their branch cuts, next to their zeros and poles and with huge parts
// (tools/numeric/complex_sweep.py, mpmath), each part within a relative tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "tests/support/complex_sweep.h"

namespace {
namespace test_complex_sweep {

namespace {

constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);

TSample S(double v) { return static_cast<TSample>(v); }

using Fn = std::function<TCplx(const ComplexSweepRow&)>;

Fn Unary(TCplx (*f)(const TCplx&)) {
    return [f](const ComplexSweepRow& r) { return f(TCplx(S(r.x), S(r.y))); };
}

// Every part to its own digits, except where a tolerance relative to the magnitude is
// named: the powers and roots are formed in polar form (magnitude and angle), which
// holds the value to the digits of its magnitude, not a part far below it.
struct Entry {
    Fn f;
    double spread = 0;
};

// The tolerance relative to the magnitude of the polar forms.
const double Polar = DoubleBuild ? 1e-14 : 4 * TPrecisionTraits::Epsilon;

const std::map<std::string, Entry>& Functions() {
    static const std::map<std::string, Entry> table = {
        {"Exp", {Unary(Exp)}},
        {"Exp2", {Unary(Exp2)}},
        {"Exp10", {Unary(Exp10)}},
        {"Ln", {Unary(Ln)}},
        {"Log10", {Unary(Log10)}},
        {"Log2", {Unary(Log2)}},
        {"Sqrt", {Unary(Sqrt)}},
        {"Sqr", {Unary(Sqr)}},
        {"Inv", {Unary(Inv)}},
        {"Sin", {Unary(Sin)}},
        {"Cos", {Unary(Cos)}},
        {"Tan", {Unary(Tan)}},
        {"Cot", {Unary(Cot)}},
        {"Sec", {Unary(Sec)}},
        {"Csc", {Unary(Csc)}},
        {"Sinh", {Unary(Sinh)}},
        {"Cosh", {Unary(Cosh)}},
        {"Tanh", {Unary(Tanh)}},
        {"Coth", {Unary(Coth)}},
        {"Sech", {Unary(Sech)}},
        {"Csch", {Unary(Csch)}},
        {"ArcSin", {Unary(ArcSin)}},
        {"ArcCos", {Unary(ArcCos)}},
        {"ArcTan", {Unary(ArcTan)}},
        {"ArcCot", {Unary(ArcCot)}},
        {"ArcSec", {Unary(ArcSec)}},
        {"ArcCsc", {Unary(ArcCsc)}},
        {"ArcSinh", {Unary(ArcSinh)}},
        {"ArcCosh", {Unary(ArcCosh)}},
        {"ArcTanh", {Unary(ArcTanh)}},
        {"ArcCoth", {Unary(ArcCoth)}},
        {"ArcSech", {Unary(ArcSech)}},
        {"ArcCsch", {Unary(ArcCsch)}},
        {"Abs", {[](const ComplexSweepRow& r) { return TCplx(S(Abs(TCplx(S(r.x), S(r.y)))), 0); }}},
        {"Arg", {[](const ComplexSweepRow& r) { return TCplx(S(Arg(TCplx(S(r.x), S(r.y)))), 0); }}},
        {"PowCR", {[](const ComplexSweepRow& r) { return Power(TCplx(S(r.x), S(r.y)), double(S(r.extra.at(0)))); }, Polar}},
        {"PowCC",
         {[](const ComplexSweepRow& r) {
             return Power(TCplx(S(r.x), S(r.y)), TCplx(S(r.extra.at(0)), S(r.extra.at(1))));
         },
         Polar}},
        {"PowRC", {[](const ComplexSweepRow& r) { return Power(double(S(r.extra.at(0))), TCplx(S(r.x), S(r.y))); }, Polar}},
        {"IntPower", {[](const ComplexSweepRow& r) { return IntPower(TCplx(S(r.x), S(r.y)), int(r.extra.at(0))); }, Polar}},
        {"Root",
         {[](const ComplexSweepRow& r) {
             return Root(TCplx(S(r.x), S(r.y)), int(r.extra.at(0)), int(r.extra.at(1)));
         },
         Polar}},
    };
    return table;
}

}  // namespace

TEST(ComplexSweep, ScalarFunctionsOverTheWholePlane) {
    const double tol = DoubleBuild ? 1e-14 : 4 * TPrecisionTraits::Epsilon;
    for (const ComplexSweepRow& row : ComplexSweepRows("c")) {
        const auto f = Functions().find(row.name);
        if (f == Functions().end()) {
            ADD_FAILURE() << "unknown function " << row.trace;
            continue;
        }
        EXPECT_TRUE(ComplexSweepClose(f->second.f(row), row, tol, f->second.spread));
    }
}

}  // namespace test_complex_sweep
}  // namespace
