// Helpers of the statistics and scaled-sum tests: the reference table that
// tools/numeric/vector/stats_reference.py writes, the operands it names, and comparisons with it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace stats_test {

// A row: the numbers after the count (a complex value as re, im).
struct TRow {
    std::vector<std::string> Words;
    std::vector<double> Numbers;
    bool Complex = false;  // input rows: the operand's kind
};

inline std::string Key(const std::vector<std::string>& Words) {
    std::string k;
    for (const auto& w : Words) k += (k.empty() ? "" : " ") + w;
    return k;
}

// Rows in file order, and by "operation operands".
inline const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> t;
        for (const OracleRow& r : ReadOracleTable("numeric/vector/stats_reference.txt")) {
            TRow row;
            row.Words = r.words;
            if (row.Words.at(0) == "input") {
                row.Complex = row.Words.at(2) == "c";
                row.Words.pop_back();
            }
            row.Numbers.assign(r.values.begin() + 1, r.values.end());
            t.push_back(row);
        }
        return t;
    }();
    return rows;
}

inline const TRow& Row(const std::string& key) {
    for (const TRow& r : Rows())
        if (Key(r.Words) == key) return r;
    throw std::runtime_error("no reference row " + key);
}

inline const std::vector<double>& Numbers(const std::string& key) { return Row(key).Numbers; }

// The long operands follow an integer rule instead of being listed (see the script):
// (k·7919 + salt·104729) mod 1000 − 500, over 64.
inline double LongValue(int64_t k, int64_t salt) {
    return static_cast<double>((k * 7919 + salt * 104729) % 1000 - 500) / 64.0;
}

// Vec := the named operand.
inline void Load(TVec& Vec, const std::string& Name) {
    if (Name == "rlong" || Name == "rlong2") {
        const int salt = Name == "rlong" ? 1 : 2;
        Vec.Size(5000, false);
        for (int k = 0; k < 5000; ++k) Vec.Values()[k] = static_cast<TSample>(LongValue(k, salt));
        return;
    }
    if (Name == "clong" || Name == "clongrev") {
        Vec.Size(3000, true);
        for (int k = 0; k < 3000; ++k) {
            const int j = Name == "clong" ? k : 2999 - k;
            Vec.CValues()[k] = TCplx(static_cast<TSample>(LongValue(j, 3)), static_cast<TSample>(LongValue(j, 4)));
        }
        return;
    }
    const TRow& r = Row("input " + Name);
    const int n = static_cast<int>(r.Complex ? r.Numbers.size() / 2 : r.Numbers.size());
    Vec.Size(n, r.Complex);
    for (size_t i = 0; i < r.Numbers.size(); ++i) Vec.Values()[i] = static_cast<TSample>(r.Numbers[i]);
}

// Vec := the first Count elements of the named operand.
inline void LoadPrefix(TVec& Vec, const std::string& Name, int Count) {
    Load(Vec, Name);
    Vec.Resize(Count);
}

inline constexpr double Tol = TPrecisionTraits::Tolerance;

inline void ExpectScalar(double Got, double Expected, const std::string& What, double Tolerance = Tol) {
    EXPECT_TRUE(OracleClose(Got, Expected, Tolerance)) << What << ": got " << Got << ", expected " << Expected;
}

inline void ExpectCplx(const TCplx& Got, double Re, double Im, const std::string& What, double Tolerance = Tol) {
    // Each part within the tolerance of the magnitude (a small part may carry the error of
    // the large one).
    const double scale = std::max(std::fabs(Re), std::fabs(Im));
    EXPECT_TRUE(std::fabs(Got.Re - Re) <= Tolerance * scale && std::fabs(Got.Im - Im) <= Tolerance * scale)
        << What << ": got (" << Got.Re << ", " << Got.Im << "), expected (" << Re << ", " << Im << ")";
}

// The stored values of Got from element Offset against Expected (re, im pairs for complex
// data), within the tolerance of the largest expected magnitude.
inline void ExpectValues(const TKorvane& Got, const std::vector<double>& Expected, const std::string& What,
                         int Offset = 0, double Tolerance = Tol) {
    const int per = Got.Complex() ? 2 : 1;
    ASSERT_GE(per * (Got.Length() - Offset), static_cast<int>(Expected.size())) << What;
    double scale = 0;
    for (double e : Expected) scale = std::max(scale, std::fabs(e));
    for (size_t i = 0; i < Expected.size(); ++i) {
        const double g = Got.Values()[per * Offset + i];
        const double e = Expected[i];
        const bool ok = std::isnan(e) ? std::isnan(g) : std::fabs(g - e) <= Tolerance * scale;
        EXPECT_TRUE(ok) << What << " value " << i << ": got " << g << ", expected " << e;
    }
}

}  // namespace stats_test
