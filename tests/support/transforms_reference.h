// The reference table of the transform tests (tests/data/numeric/fft/transforms_reference.txt,
// written by tools/numeric/fft/transforms_reference.py from numpy.fft and scipy.fft), the input
// generator it shares with that script, and the comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace transforms_test {

// The script's generator: s := (s * 1103515245 + 12345) mod 2^31, each step giving
// ((s >> 8) mod 2049 - 1024) / 1024.
inline std::vector<double> Generated(uint32_t Seed, int Count) {
    std::vector<double> out(size_t(std::max(Count, 0)));
    uint64_t s = Seed;
    for (double& v : out) {
        s = (s * 1103515245u + 12345u) % 2147483648u;
        v = (double(int64_t((s >> 8) % 2049)) - 1024.0) / 1024.0;
    }
    return out;
}

struct TRecord {
    std::vector<double> Head;                           // the numbers of the vec or rix line
    std::map<std::string, std::vector<double>> Output;  // output name -> its numbers
};

// The records of one kind ("vec" or "rix") in table order.
inline std::vector<TRecord> ReadRecords(const std::string& Kind) {
    std::vector<TRecord> records;
    bool inKind = false;
    for (const OracleRow& row : ReadOracleTable("numeric/fft/transforms_reference.txt")) {
        if (row.words.empty()) continue;
        const std::string& w = row.words[0];
        if (w == "vec" || w == "rix") {
            inKind = w == Kind;
            if (inKind) records.push_back({row.values, {}});
        } else if (inKind) {
            records.back().Output[w] = row.values;
        }
    }
    return records;
}

inline double Tolerance() { return TPrecisionTraits::FftTolerance; }

// Entries of a sampled output line: K, then K groups of an index and Width numbers.
struct TEntry {
    int Index;
    double Re, Im;
};
inline std::vector<TEntry> Entries(const std::vector<double>& Line, int Width) {
    std::vector<TEntry> out;
    const int count = Line.empty() ? 0 : int(Line[0]);
    EXPECT_EQ(Line.size(), size_t(1 + count * (Width + 1)));
    for (int i = 0; i < count && size_t(1 + i * (Width + 1) + Width) < Line.size(); ++i) {
        const double* e = &Line[size_t(1 + i * (Width + 1))];
        out.push_back({int(e[0]), e[1], Width == 2 ? e[2] : 0.0});
    }
    return out;
}

// Largest magnitude among the expected values: errors are measured against it.
inline double Scale(const std::vector<TEntry>& E) {
    double s = 0;
    for (const TEntry& e : E) s = std::max({s, std::fabs(e.Re), std::fabs(e.Im)});
    return s > 0 ? s : 1;
}

// Got[k] against the complex entries "k re im" of Line (Got holds at least every k).
inline void ExpectComplexEntries(const TCplx* Got, const std::vector<double>& Line, const std::string& What) {
    const std::vector<TEntry> e = Entries(Line, 2);
    const double limit = Tolerance() * Scale(e);
    for (const TEntry& x : e) {
        EXPECT_NEAR(double(Got[x.Index].Re), x.Re, limit) << What << " re at " << x.Index;
        EXPECT_NEAR(double(Got[x.Index].Im), x.Im, limit) << What << " im at " << x.Index;
    }
}

// Got[j] against the real entries "j v" of Line.
inline void ExpectRealEntries(const TSample* Got, const std::vector<double>& Line, const std::string& What) {
    const std::vector<TEntry> e = Entries(Line, 1);
    const double limit = Tolerance() * Scale(e);
    for (const TEntry& x : e) EXPECT_NEAR(double(Got[x.Index]), x.Re, limit) << What << " at " << x.Index;
}

// Count values of Got against Want, relative to the largest of Want.
inline void ExpectAllClose(const TSample* Got, const std::vector<double>& Want, const std::string& What) {
    double scale = 0;
    for (double w : Want) scale = std::max(scale, std::fabs(w));
    const double limit = Tolerance() * (scale > 0 ? scale : 1);
    for (size_t i = 0; i < Want.size(); ++i) EXPECT_NEAR(double(Got[i]), Want[i], limit) << What << " at " << i;
}

// Self := the values (real), or the values taken in pairs (complex).
inline void Load(TVec& V, const std::vector<double>& Values, bool Complex) {
    V.Size(int(Values.size()) / (Complex ? 2 : 1), Complex);
    std::copy(Values.begin(), Values.end(), V.Values());
}
inline void Load(TRix& M, int Rows, int Cols, const std::vector<double>& Values, bool Complex) {
    M.Size(Rows, Cols, Complex);
    std::copy(Values.begin(), Values.end(), M.Values());
}

}  // namespace transforms_test
