// The complex element kernels at random points over the whole plane, on and next to their
// branch cuts, next to their zeros and poles and with huge parts
// (tools/numeric/complex_sweep.py, mpmath), each part within a relative tolerance. Each
// function runs once over all its rows as one vector (the blocked and vector-library
// paths) and once per element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/kernels/powers.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/vmath_trig.h"
#include "tests/support/complex_sweep.h"

namespace {
namespace test_kernels_complex_sweep {

namespace {

using kernels::Status;
using kernels::StsNoErr;

constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);

using Kernel = std::function<Status(const TCplx*, TCplx*, int, const ComplexSweepRow&)>;

Kernel Unary(Status (*f)(const TCplx*, TCplx*, int)) {
    return [f](const TCplx* s, TCplx* d, int n, const ComplexSweepRow&) { return f(s, d, n); };
}

// Kernels whose parameter is per row (the powers) are run element by element only.
struct Entry {
    Kernel f;
    bool perRow = false;
};

const std::map<std::string, Entry>& Kernels() {
    using namespace kernels;
    static const std::map<std::string, Entry> table = {
        {"Exp", {Unary(Exp)}},         {"Ln", {Unary(Ln)}},           {"Sqrt", {Unary(Sqrt)}},
        {"Sqr", {Unary(Sqr)}},         {"Sin", {Unary(Sin)}},         {"Cos", {Unary(Cos)}},
        {"Tan", {Unary(Tan)}},         {"Cot", {Unary(Cot)}},         {"Sec", {Unary(Sec)}},
        {"Csc", {Unary(Csc)}},         {"Sinh", {Unary(Sinh)}},       {"Cosh", {Unary(Cosh)}},
        {"Tanh", {Unary(Tanh)}},       {"Coth", {Unary(Coth)}},       {"Sech", {Unary(Sech)}},
        {"Csch", {Unary(Csch)}},       {"ArcSin", {Unary(ArcSin)}},   {"ArcCos", {Unary(ArcCos)}},
        {"ArcTan", {Unary(ArcTan)}},   {"ArcCot", {Unary(ArcCot)}},   {"ArcSec", {Unary(ArcSec)}},
        {"ArcCsc", {Unary(ArcCsc)}},   {"ArcSinh", {Unary(ArcSinh)}}, {"ArcCosh", {Unary(ArcCosh)}},
        {"ArcTanh", {Unary(ArcTanh)}}, {"ArcCoth", {Unary(ArcCoth)}}, {"ArcSech", {Unary(ArcSech)}},
        {"ArcCsch", {Unary(ArcCsch)}},
        {"PowCR",
         {[](const TCplx* s, TCplx* d, int n, const ComplexSweepRow& r) {
              return Pow(s, static_cast<TSample>(r.extra.at(0)), d, n);
          },
          true}},
        {"PowCC",
         {[](const TCplx* s, TCplx* d, int n, const ComplexSweepRow& r) {
              return Pow(s, TCplx(static_cast<TSample>(r.extra.at(0)), static_cast<TSample>(r.extra.at(1))), d, n);
          },
          true}},
        {"IntPower",
         {[](const TCplx* s, TCplx* d, int n, const ComplexSweepRow& r) {
              return IntPower(s, d, n, static_cast<int>(r.extra.at(0)));
          },
          true}},
        {"IntPowerPolar",
         {[](const TCplx* s, TCplx* d, int n, const ComplexSweepRow& r) {
              return IntPowerPolar(s, d, n, static_cast<int>(r.extra.at(0)));
          },
          true}},
    };
    return table;
}

}  // namespace

TEST(KernelComplexSweep, ElementFunctionsOverTheWholePlane) {
    const double tol = DoubleBuild ? 1e-14 : 4 * TPrecisionTraits::Epsilon;
    std::map<std::string, std::vector<ComplexSweepRow>> byName;
    for (const ComplexSweepRow& row : ComplexSweepRows("v")) byName[row.name].push_back(row);
    for (const auto& [name, rows] : byName) {
        const auto k = Kernels().find(name);
        if (k == Kernels().end()) {
            ADD_FAILURE() << "unknown kernel " << name;
            continue;
        }
        const int n = static_cast<int>(rows.size());
        std::vector<TCplx> src(n), all(n);
        for (int i = 0; i < n; ++i) src[i] = TCplx(static_cast<TSample>(rows[i].x), static_cast<TSample>(rows[i].y));
        if (!k->second.perRow) {
            ASSERT_EQ(k->second.f(src.data(), all.data(), n, rows[0]), StsNoErr);
        }
        for (int i = 0; i < n; ++i) {
            TCplx one;
            ASSERT_EQ(k->second.f(&src[i], &one, 1, rows[i]), StsNoErr);
            if (k->second.perRow) {
                // The powers are e^(e·ln b) in double precision, or products of rounded
                // factors: held relative to their magnitude, within the rounding of the
                // exponent e·ln b.
                const ComplexSweepRow& r = rows[i];
                const double lnb = std::hypot(std::log(std::hypot(r.x, r.y)), std::atan2(r.y, r.x));
                const double e = r.extra.size() == 2 ? std::hypot(r.extra[0], r.extra[1]) : std::fabs(r.extra[0]);
                EXPECT_TRUE(ComplexSweepClose(one, r, tol, 4 * tol * std::max(1.0, e * lnb)));
                continue;
            }
            EXPECT_TRUE(ComplexSweepClose(one, rows[i], tol, 0));
            if (!k->second.perRow) {
                EXPECT_TRUE(ComplexSweepClose(all[i], rows[i], tol, 0)) << " (as element " << i << " of " << n << ")";
            }
        }
    }
}

}  // namespace test_kernels_complex_sweep
}  // namespace
