// Helpers of the power, trigonometric and rounding tests: the reference table that
// tools/numeric/vector/powers_trig_rounding_reference.py writes, filling objects from it and comparing them
// with it. Complex results are compared as complex numbers (the error relative to the
// magnitude), so that a part that is 0 in the table may carry a rounding residue.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/element_table.h"
#include "tests/support/four_forms.h"
#include "tests/support/oracle_table.h"

namespace powers_trig_rounding {

using TRef = TElementRow;

// Rows by "name kind", e.g. "Sin c", "input r", "PowerVec rc".
inline const TRef& Ref(const std::string& key) {
    static const std::map<std::string, TRef> table = ReadElementTable("numeric/vector/powers_trig_rounding_reference.txt");
    const auto it = table.find(key);
    if (it == table.end()) throw std::runtime_error("no reference row " + key);
    return it->second;
}

// Vec := the row (real or complex as the row is), with Before and After pad elements of
// value Pad around it.
inline void Fill(TVec& Vec, const TRef& Row, int Before = 0, int After = 0, TSample Pad = 9) {
    FillPadded(Vec, Row, Before, After, Pad);
}

// Element i of an object as a complex number ((x, 0) for real data).
inline TCplx At(const TKorvane& Obj, int i) { return ElementOf(Obj, i); }

// got against the expected (re, im): part by part where a part is not finite (as a
// sample), else |got − expected| within Tolerance·|expected|.
inline bool CplxClose(const TCplx& got, double re, double im, double Tolerance) {
    const double er = static_cast<TSample>(re), ei = static_cast<TSample>(im);
    if (!std::isfinite(er) || !std::isfinite(ei))
        return OracleClose(got.Re, re, Tolerance) && OracleClose(got.Im, im, Tolerance);
    const double dr = got.Re - er, di = got.Im - ei;
    return std::hypot(dr, di) <= Tolerance * std::hypot(er, ei) + std::numeric_limits<TSample>::min();
}

// Got[Offset + i] against the row's element i for every element of the row; Got must be
// of the row's kind.
inline void ExpectRef(const TKorvane& Got, const TRef& Expected, int Offset, const std::string& What,
                      double Tolerance = TPrecisionTraits::Tolerance) {
    ASSERT_EQ(Got.Complex(), Expected.Complex) << What;
    ASSERT_GE(Got.Length(), Offset + Expected.Count) << What;
    for (int i = 0; i < Expected.Count; ++i) {
        const TCplx g = At(Got, Offset + i);
        const bool ok = Expected.Complex ? CplxClose(g, Expected.Re(i), Expected.Im(i), Tolerance)
                                         : OracleClose(g.Re, Expected.Re(i), Tolerance);
        EXPECT_TRUE(ok) << What << " element " << i << ": got (" << g.Re << ", " << g.Im << "), expected ("
                        << Expected.Re(i) << ", " << Expected.Im(i) << ")";
    }
}

}  // namespace powers_trig_rounding
