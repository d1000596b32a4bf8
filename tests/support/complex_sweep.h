// The rows of tests/data/numeric/complex_sweep.txt (tools/numeric/complex_sweep.py) and
// the per-component comparison of complex results with them.
#pragma once

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/core/types.h"
#include "tests/support/oracle_table.h"

struct ComplexSweepRow {
    std::string trace;
    std::string name;           // without the "@d" mark
    double x = 0, y = 0;        // the argument
    std::vector<double> extra;  // the parameters between argument and result
    double re = 0, im = 0;      // the expected result
};

// The rows of one kind ("c" scalar, "v" kernel) that this build evaluates: the single
// build skips the rows marked "@d".
inline std::vector<ComplexSweepRow> ComplexSweepRows(const std::string& Kind) {
    constexpr bool doubleBuild = sizeof(TSample) == sizeof(double);
    std::vector<ComplexSweepRow> rows;
    for (const OracleRow& r : OracleRowsOfKind("numeric/complex_sweep.txt", Kind)) {
        ComplexSweepRow row;
        row.trace = OracleRowTrace("numeric/complex_sweep.txt", r);
        row.name = r.words.at(1);
        if (row.name.size() > 2 && row.name.compare(row.name.size() - 2, 2, "@d") == 0) {
            if (!doubleBuild) continue;
            row.name.resize(row.name.size() - 2);
        }
        const size_t n = r.values.size();
        row.x = r.values.at(0);
        row.y = r.values.at(1);
        row.extra.assign(r.values.begin() + 2, r.values.end() - 2);
        row.re = r.values[n - 2];
        row.im = r.values[n - 1];
        rows.push_back(row);
    }
    return rows;
}

// One part against its expected value rounded to a sample: equal specials, or within
// Tolerance relative to the part itself plus Floor (absolute); parts below the smallest
// normal sample count as zero.
inline bool ComplexPartClose(double got, double expected, double Tolerance, double Floor) {
    const double e = static_cast<TSample>(expected);
    if (std::isnan(e)) return std::isnan(got);
    if (std::isinf(e)) return got == e;
    if (!std::isfinite(got)) return false;
    return std::fabs(got - e) <= Tolerance * std::fabs(e) + Floor + std::numeric_limits<TSample>::min();
}

// Both parts of got against the row: each relative to itself within Tolerance, plus
// Spread times the magnitude of the expected value (0: every part to its own digits).
inline ::testing::AssertionResult ComplexSweepClose(const TCplx& got, const ComplexSweepRow& row, double Tolerance,
                                                    double Spread) {
    const double er = static_cast<TSample>(row.re), ei = static_cast<TSample>(row.im);
    // A magnitude beyond the range: the signs of its infinite parts follow an angle that
    // a tolerance relative to the magnitude leaves open.
    if (Spread > 0 && (std::isinf(er) || std::isinf(ei)) && (std::isinf(got.Re) || std::isinf(got.Im)))
        return ::testing::AssertionSuccess();
    const double scale = std::isfinite(er) && std::isfinite(ei) ? std::hypot(er, ei) : 0;
    const double floor = Spread * scale;
    if (ComplexPartClose(got.Re, row.re, Tolerance, floor) && ComplexPartClose(got.Im, row.im, Tolerance, floor))
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s.precision(17);
    s << row.trace << " (" << row.x << ", " << row.y << "): got (" << got.Re << ", " << got.Im << "), expected ("
      << er << ", " << ei << "), relative errors " << std::fabs(got.Re - er) / std::fabs(er) << ", "
      << std::fabs(got.Im - ei) / std::fabs(ei);
    return ::testing::AssertionFailure() << s.str();
}
