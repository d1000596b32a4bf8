// Helpers of the power, trigonometric and rounding tests: the reference table that
// tools/numeric/powers_trig_rounding_reference.py writes, filling objects from it and comparing them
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
#include "tests/support/oracle_table.h"

namespace powers_trig_rounding {

// One row: n elements, real values or (re, im) pairs.
struct TRef {
    int Count = 0;
    bool Complex = false;
    std::vector<double> Values;
    TCplx At(int i) const {
        return Complex ? TCplx(static_cast<TSample>(Values[2 * i]), static_cast<TSample>(Values[2 * i + 1]))
                       : TCplx(static_cast<TSample>(Values[i]), 0);
    }
    double Re(int i) const { return Complex ? Values[2 * i] : Values[i]; }
    double Im(int i) const { return Complex ? Values[2 * i + 1] : 0; }
};

// Rows by "name kind", e.g. "Sin c", "input r", "PowerVec rc".
inline const TRef& Ref(const std::string& key) {
    static const std::map<std::string, TRef> table = [] {
        std::map<std::string, TRef> t;
        for (const OracleRow& r : ReadOracleTable("powers_trig_rounding_reference.txt")) {
            TRef row;
            row.Count = static_cast<int>(r.values.at(0));
            row.Values.assign(r.values.begin() + 1, r.values.end());
            row.Complex = static_cast<int>(row.Values.size()) == 2 * row.Count && row.Count > 0;
            t[r.words.at(0) + " " + r.words.at(1)] = row;
        }
        return t;
    }();
    const auto it = table.find(key);
    if (it == table.end()) throw std::runtime_error("no reference row " + key);
    return it->second;
}

// Vec := the row (real or complex as the row is), with Before and After pad elements of
// value Pad around it.
inline void Fill(TVec& Vec, const TRef& Row, int Before = 0, int After = 0, TSample Pad = 9) {
    Vec.Size(Before + Row.Count + After, Row.Complex);
    for (int i = 0; i < Vec.Length(); ++i) {
        const bool inside = i >= Before && i < Before + Row.Count;
        const TCplx z = inside ? Row.At(i - Before) : TCplx(Pad, 0);
        if (Row.Complex)
            Vec.CValues()[i] = z;
        else
            Vec.Values()[i] = z.Re;
    }
}

// Element i of an object as a complex number ((x, 0) for real data).
inline TCplx At(const TKorvane& Obj, int i) { return Obj.Complex() ? Obj.CValues()[i] : TCplx(Obj.Values()[i], 0); }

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

// The pad elements of Vec (those outside [Before, Length − After)) still hold Pad.
inline void ExpectPads(const TKorvane& Vec, int Before, int After, const std::string& What, TSample Pad = 9) {
    for (int i = 0; i < Vec.Length(); ++i) {
        if (i < Before || i >= Vec.Length() - After) {
            EXPECT_TRUE(At(Vec, i) == TCplx(Pad, 0)) << What << ": pad " << i;
        }
    }
}

}  // namespace powers_trig_rounding
