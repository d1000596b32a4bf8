// Reads the reference tables that the scripts in tools/ write into tests/data/, and
// compares results with them.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/core/types.h"
#include "tests/support/test_data.h"

struct OracleRow {
    int line = 0;
    std::vector<std::string> words;  // the function name and what else the row names
    std::vector<double> values;      // the numbers that follow
};

// The fields of a line separated by Separator (empty fields kept).
inline std::vector<std::string> SplitFields(const std::string& Line, char Separator) {
    std::vector<std::string> fields;
    std::string piece;
    std::istringstream in(Line);
    while (std::getline(in, piece, Separator)) fields.push_back(piece);
    return fields;
}

// Rows of tests/data/<name>: the leading words are kept as text up to the first number.
inline std::vector<OracleRow> ReadOracleTable(const std::string& name) {
    std::vector<OracleRow> rows;
    std::ifstream in(TestDataPath(name));
    EXPECT_TRUE(in.good()) << "missing table " << name;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        OracleRow row;
        row.line = line;
        for (std::string w; words >> w;) {
            char* end = nullptr;
            const double v = std::strtod(w.c_str(), &end);
            if (end && *end == 0 && (row.values.size() || !std::isalpha(static_cast<unsigned char>(w[0]))))
                row.values.push_back(v);
            else
                row.words.push_back(w);
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows of tests/data/<name> whose first word is Kind; there must be some.
inline std::vector<OracleRow> OracleRowsOfKind(const std::string& name, const std::string& Kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : ReadOracleTable(name))
        if (!row.words.empty() && row.words[0] == Kind) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << Kind;
    return rows;
}

// The vector that starts at Values[i] (its count, then its values, as the scripts'
// vec() writes it); i moves past it.
inline std::vector<double> OracleVector(const OracleRow& Row, size_t& i) {
    const size_t n = static_cast<size_t>(Row.values.at(i++));
    if (i + n > Row.values.size()) throw std::out_of_range("vector beyond the row");
    std::vector<double> v(Row.values.begin() + static_cast<long>(i), Row.values.begin() + static_cast<long>(i + n));
    i += n;
    return v;
}

// The kind of a sweep row (its first word, less a trailing "@d"), or empty when the row
// is marked "@d" (inputs a single-precision sample cannot hold) and this is the single build.
inline std::string SweepRowKind(const OracleRow& Row) {
    const std::string& name = Row.words.at(0);
    if (!name.ends_with("@d")) return name;
    if constexpr (!std::is_same_v<TSample, double>) return "";
    return name.substr(0, name.size() - 2);
}

// "<name> line <n>: <words>" for the failure messages of a row.
inline std::string OracleRowTrace(const std::string& name, const OracleRow& Row) {
    std::string s = name + " line " + std::to_string(Row.line) + ":";
    for (const std::string& w : Row.words) s += " " + w;
    return s;
}

// True when got matches the oracle value within a relative tolerance; the expected
// value is first rounded to a sample (the single build cannot hold more), and values
// below the smallest normal sample count as zero.
inline bool OracleClose(double got, double expected, double tolerance) {
    if (std::isnan(expected)) return std::isnan(got);
    const double e = static_cast<TSample>(expected);
    if (std::isinf(e)) return got == e;
    return std::fabs(got - e) <= tolerance * std::fabs(e) + std::numeric_limits<TSample>::min();
}

// True in the single build when the Count levels of a row from First on reach beyond what
// it holds with normal squares (1e-15 .. 1e15): such rows are left to the double build.
inline bool SingleCannotHoldLevels(const std::vector<double>& Values, size_t First, int Count) {
    if constexpr (!std::is_same_v<TSample, float>) return false;
    double largest = 0;
    for (int k = 0; k < Count; ++k) largest = std::max(largest, Values.at(First + size_t(k)));
    return largest < 1e-15 || largest > 1e15;
}

// Runs Check on every row of Kind in table name (more than Minimum rows, each with more
// than Fields numbers). Check answers what is wrong with its row, empty when nothing;
// an exception counts as wrong too. Every wrong row is reported, then their count.
template <class TCheck>
void CheckOracleRows(const std::string& name, const std::string& Kind, size_t Minimum, size_t Fields,
                     TCheck&& Check) {
    const std::vector<OracleRow> rows = OracleRowsOfKind(name, Kind);
    ASSERT_GT(rows.size(), Minimum);
    int failures = 0;
    for (const OracleRow& row : rows) {
        std::string bad;
        if (row.values.size() <= Fields) {
            bad = " too few numbers";
        } else {
            try {
                bad = Check(row);
            } catch (const std::exception& e) {
                bad = std::string(": ") + e.what();
            }
        }
        if (bad.empty()) continue;
        ++failures;
        ADD_FAILURE() << OracleRowTrace(name, row) << bad;
    }
    EXPECT_EQ(failures, 0);
}

// Runs Check on every row of table name whose sweep kind (SweepRowKind) is Kind, of which
// there must be more than Minimum. Check answers what is wrong with its row, empty when
// nothing; an exception counts as wrong too. The first 25 wrong rows are reported, then
// the count.
template <class TCheck>
void CheckSweepRows(const std::string& name, const std::string& Kind, int Minimum, TCheck&& Check) {
    int rows = 0, failures = 0;
    for (const OracleRow& row : ReadOracleTable(name)) {
        if (row.words.empty() || SweepRowKind(row) != Kind) continue;
        ++rows;
        std::string bad;
        try {
            bad = Check(row);
        } catch (const std::exception& e) {
            bad = std::string(": ") + e.what();
        }
        if (!bad.empty() && ++failures <= 25) ADD_FAILURE() << OracleRowTrace(name, row) << bad;
    }
    EXPECT_GT(rows, Minimum) << Kind;
    EXPECT_EQ(failures, 0) << "of " << rows << " rows of " << Kind;
}

// Runs Check(row, reader) on every row of table name whose words start with Words, with a
// TReader made from the row, which Check must read to the end. Rows whose last word is
// "double" need the double range and are skipped in the single build. Check answers what
// is wrong, empty when nothing; an exception counts as wrong too. The first 25 wrong rows
// are reported, then the count.
template <class TReader, class TCheck>
void CheckRowsStartingWith(const std::string& name, const std::vector<std::string>& Words, TCheck&& Check) {
    int rows = 0, failures = 0;
    for (const OracleRow& row : ReadOracleTable(name)) {
        if (row.words.size() < Words.size() || !std::equal(Words.begin(), Words.end(), row.words.begin())) continue;
        if (std::is_same_v<TSample, float> && row.words.back() == "double") continue;
        ++rows;
        std::string bad;
        try {
            TReader reader(row);
            bad = Check(row, reader);
            if (bad.empty() && !reader.Done()) bad = " numbers left over";
        } catch (const std::exception& e) {
            bad = std::string(": ") + e.what();
        }
        if (bad.empty()) continue;
        if (++failures <= 25) ADD_FAILURE() << OracleRowTrace(name, row) << bad;
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(failures, 0) << "of " << rows << " rows";
}
