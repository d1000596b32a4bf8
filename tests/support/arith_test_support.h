// Helpers of the arithmetic and element-wise tests: the reference table that
// tools/numeric/arith_reference.py writes, filling objects from it and comparing them with it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace arith_test {

// One row: n elements, real values or (re, im) pairs.
struct TRow {
    int Count = 0;
    bool Complex = false;
    std::vector<double> Values;
    TCplx At(int i) const {
        return Complex ? TCplx(static_cast<TSample>(Values[2 * i]), static_cast<TSample>(Values[2 * i + 1]))
                       : TCplx(static_cast<TSample>(Values[i]), 0);
    }
};

// Rows by "name kind", e.g. "Add rc", "input ra", "Sqrt c".
inline const std::map<std::string, TRow>& Table() {
    static const std::map<std::string, TRow> table = [] {
        std::map<std::string, TRow> t;
        for (const OracleRow& r : ReadOracleTable("arith_reference.txt")) {
            TRow row;
            row.Count = static_cast<int>(r.values.at(0));
            row.Values.assign(r.values.begin() + 1, r.values.end());
            row.Complex = static_cast<int>(row.Values.size()) == 2 * row.Count && row.Count > 0;
            t[r.words.at(0) + " " + r.words.at(1)] = row;
        }
        return t;
    }();
    return table;
}

inline const TRow& Row(const std::string& key) {
    const auto it = Table().find(key);
    if (it == Table().end()) throw std::runtime_error("no reference row " + key);
    return it->second;
}

// Self's values := the row's; Self must already have the row's length and kind.
inline void FillValues(TKorvane& Self, const TRow& Row) {
    ASSERT_EQ(Self.Length(), Row.Count);
    ASSERT_EQ(Self.Complex(), Row.Complex);
    for (size_t i = 0; i < Row.Values.size(); ++i) Self.Values()[i] = static_cast<TSample>(Row.Values[i]);
}

// Vec := the row (sized, real or complex as the row is).
inline void Fill(TVec& Vec, const TRow& Row) {
    Vec.Size(Row.Count, Row.Complex);
    FillValues(Vec, Row);
}

// Element i of an object as a complex number ((x, 0) for real data).
inline TCplx ElementOf(const TKorvane& Obj, int i) {
    return Obj.Complex() ? Obj.CValues()[i] : TCplx(Obj.Values()[i], 0);
}

// Got[Offset + i] against the row's element i, for every element of the row; the kind
// of Got must be the row's.
inline void ExpectMatches(const TKorvane& Got, const TRow& Expected, int Offset, const std::string& What,
                          double Tolerance = TPrecisionTraits::Tolerance) {
    ASSERT_EQ(Got.Complex(), Expected.Complex) << What;
    ASSERT_GE(Got.Length(), Offset + Expected.Count) << What;
    for (int i = 0; i < Expected.Count; ++i) {
        const TCplx g = ElementOf(Got, Offset + i);
        if (Expected.Complex) {
            EXPECT_TRUE(OracleClose(g.Re, Expected.Values[2 * i], Tolerance) &&
                        OracleClose(g.Im, Expected.Values[2 * i + 1], Tolerance))
                << What << " element " << i << ": got (" << g.Re << ", " << g.Im << "), expected ("
                << Expected.Values[2 * i] << ", " << Expected.Values[2 * i + 1] << ")";
        } else {
            EXPECT_TRUE(OracleClose(g.Re, Expected.Values[i], Tolerance))
                << What << " element " << i << ": got " << g.Re << ", expected " << Expected.Values[i];
        }
    }
}

// The values of an object as complex numbers.
inline std::vector<TCplx> Elements(const TKorvane& Obj) {
    std::vector<TCplx> v;
    for (int i = 0; i < Obj.Length(); ++i) v.push_back(ElementOf(Obj, i));
    return v;
}

}  // namespace arith_test
