// Helpers of the arithmetic and element-wise tests: the reference table that
// tools/numeric/vector/arith_reference.py writes, filling objects from it and comparing them with it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/element_table.h"
#include "tests/support/oracle_table.h"

namespace arith_test {

using TRow = TElementRow;

// Rows by "name kind", e.g. "Add rc", "input ra", "Sqrt c".
inline const std::map<std::string, TRow>& Table() {
    static const std::map<std::string, TRow> table = ReadElementTable("numeric/vector/arith_reference.txt");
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
