// Element-wise and scalar maths, vector statistics, number text and integer sample formats
// at random points over the whole range of their arguments (tools/numeric/vector_math_sweep.py:
// mpmath and exact rational arithmetic), with the points where they were once wrong:
// inverse reciprocal functions near |x| = 1 and at tiny x, sums, means, standard deviations,
// norms and RMS of data whose sums or squares overflow or underflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/math/number_text.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/math/scalar_math.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_vector_math_sweep {

namespace {

const std::string Table = "numeric/vector_math_sweep.txt";
constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);

// Relative tolerances: a few units in the last place of the build's precision.
constexpr double ElementTolerance = DoubleBuild ? 1e-14 : 2e-6;
constexpr double StatisticTolerance = DoubleBuild ? 1e-13 : 1e-6;

using VectorMember = TKorvane& (TKorvane::*)();

const std::map<std::string, std::function<TSample(TSample)>> Scalars = {
    {"Sin", [](TSample x) { return Sin(x); }},         {"Cos", [](TSample x) { return Cos(x); }},
    {"Tan", [](TSample x) { return Tan(x); }},         {"Cot", [](TSample x) { return Cot(x); }},
    {"Sec", [](TSample x) { return Sec(x); }},         {"Csc", [](TSample x) { return Csc(x); }},
    {"ArcSin", [](TSample x) { return ArcSin(x); }},   {"ArcCos", [](TSample x) { return ArcCos(x); }},
    {"ArcTan", [](TSample x) { return ArcTan(x); }},   {"ArcCot", [](TSample x) { return ArcCot(x); }},
    {"ArcSec", [](TSample x) { return ArcSec(x); }},   {"ArcCsc", [](TSample x) { return ArcCsc(x); }},
    {"Sinh", [](TSample x) { return Sinh(x); }},       {"Cosh", [](TSample x) { return Cosh(x); }},
    {"Tanh", [](TSample x) { return Tanh(x); }},       {"Coth", [](TSample x) { return Coth(x); }},
    {"Sech", [](TSample x) { return Sech(x); }},       {"Csch", [](TSample x) { return Csch(x); }},
    {"ArcSinh", [](TSample x) { return ArcSinh(x); }}, {"ArcCosh", [](TSample x) { return ArcCosh(x); }},
    {"ArcTanh", [](TSample x) { return ArcTanh(x); }}, {"ArcCoth", [](TSample x) { return ArcCoth(x); }},
    {"ArcSech", [](TSample x) { return ArcSech(x); }}, {"ArcCsch", [](TSample x) { return ArcCsch(x); }},
    {"Exp", [](TSample x) { return Exp(x); }},         {"Ln", [](TSample x) { return Ln(x); }},
    {"Log2", [](TSample x) { return Log2(x); }},       {"Log10", [](TSample x) { return Log10(x); }},
};

const std::map<std::string, VectorMember> Members = {
    {"Sin", &TKorvane::Sin},         {"Cos", &TKorvane::Cos},         {"Tan", &TKorvane::Tan},
    {"Cot", &TKorvane::Cot},         {"Sec", &TKorvane::Sec},         {"Csc", &TKorvane::Csc},
    {"ArcSin", &TKorvane::ArcSin},   {"ArcCos", &TKorvane::ArcCos},   {"ArcTan", &TKorvane::ArcTan},
    {"ArcCot", &TKorvane::ArcCot},   {"ArcSec", &TKorvane::ArcSec},   {"ArcCsc", &TKorvane::ArcCsc},
    {"Sinh", &TKorvane::Sinh},       {"Cosh", &TKorvane::Cosh},       {"Tanh", &TKorvane::Tanh},
    {"Coth", &TKorvane::Coth},       {"Sech", &TKorvane::Sech},       {"Csch", &TKorvane::Csch},
    {"ArcSinh", &TKorvane::ArcSinh}, {"ArcCosh", &TKorvane::ArcCosh}, {"ArcTanh", &TKorvane::ArcTanh},
    {"ArcCoth", &TKorvane::ArcCoth}, {"ArcSech", &TKorvane::ArcSech}, {"ArcCsch", &TKorvane::ArcCsch},
    {"Exp", &TKorvane::Exp},         {"Exp2", &TKorvane::Exp2},       {"Exp10", &TKorvane::Exp10},
    {"Ln", &TKorvane::Ln},           {"Log2", &TKorvane::Log2},       {"Log10", &TKorvane::Log10},
    {"Sqrt", &TKorvane::Sqrt},       {"Sqr", &TKorvane::Sqr},         {"Cbrt", &TKorvane::Cbrt},
    {"Inv", &TKorvane::Inv},         {"InvSqrt", &TKorvane::InvSqrt}, {"InvCbrt", &TKorvane::InvCbrt},
};

const std::map<std::string, std::function<TSample(const TVec&)>> Statistics = {
    {"Sum", [](const TVec& v) { return v.Sum(); }},       {"Mean", [](const TVec& v) { return v.Mean(); }},
    {"StdDev", [](const TVec& v) { return v.StdDev(); }}, {"RMS", [](const TVec& v) { return v.RMS(); }},
    {"NormL1", [](const TVec& v) { return v.NormL1(); }}, {"NormL2", [](const TVec& v) { return v.NormL2(); }},
    {"NormC", [](const TVec& v) { return v.NormC(); }},   {"Median", [](const TVec& v) { return v.Median(); }},
    {"Max", [](const TVec& v) { return v.Max(); }},       {"Min", [](const TVec& v) { return v.Min(); }},
    {"Product", [](const TVec& v) { return v.Product(); }},
};

// The rows of one kind that this build takes: a name ending in "@d" needs double
// precision. Returns the name without the mark.
std::string BuildName(const OracleRow& row, size_t word, bool& skip) {
    std::string name = row.words.at(word);
    skip = false;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "@d") == 0) {
        skip = !DoubleBuild;
        name.resize(name.size() - 2);
    }
    return name;
}

std::vector<OracleRow> RowsOf(const std::string& kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        std::string first = row.words.at(0);
        if (first.size() > 2 && first.compare(first.size() - 2, 2, "@d") == 0) {
            if (!DoubleBuild) continue;
            first.resize(first.size() - 2);
        }
        if (first == kind) rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << kind;
    return rows;
}

std::string Error(double got, double expected) {
    return "got " + std::to_string(got) + " (" + SampleToStr(TSample(got), 0, 17) + "), expected " +
           SampleToStr(TSample(expected), 0, 17);
}

}  // namespace

TEST(VectorMathSweep, ScalarFunctionsAgreeWithOracle) {
    for (const OracleRow& row : RowsOf("s")) {
        bool skip;
        const std::string name = BuildName(row, 1, skip);
        if (skip) continue;
        const auto f = Scalars.find(name);
        ASSERT_NE(f, Scalars.end()) << OracleRowTrace(Table, row);
        const double got = f->second(static_cast<TSample>(row.values.at(0)));
        EXPECT_TRUE(OracleClose(got, row.values.at(1), ElementTolerance))
            << OracleRowTrace(Table, row) << " x = " << row.values[0] << ": " << Error(got, row.values[1]);
    }
}

// Eleven copies of the argument, so that the wide loops and their tails both see it.
TEST(VectorMathSweep, ElementFunctionsAgreeWithOracle) {
    constexpr int Copies = 11;
    for (const OracleRow& row : RowsOf("v")) {
        bool skip;
        const std::string name = BuildName(row, 1, skip);
        if (skip) continue;
        const auto member = Members.find(name);
        ASSERT_NE(member, Members.end()) << OracleRowTrace(Table, row);
        TVec v;
        v.Size(Copies, false);
        for (int i = 0; i < Copies; ++i) v.Values()[i] = static_cast<TSample>(row.values.at(0));
        (v.*member->second)();
        for (int i = 0; i < Copies; ++i)
            EXPECT_TRUE(OracleClose(v.Values()[i], row.values.at(1), ElementTolerance))
                << OracleRowTrace(Table, row) << " x = " << row.values[0] << ", element " << i << ": "
                << Error(v.Values()[i], row.values[1]);
    }
}

// The data are offset + ((a·i + b) mod m − m div 2)·step, every value exact.
TEST(VectorMathSweep, StatisticsOverTheWholeRange) {
    for (const OracleRow& row : RowsOf("st")) {
        bool skip;
        const std::string name = BuildName(row, 1, skip);
        if (skip) continue;
        const auto statistic = Statistics.find(name);
        ASSERT_NE(statistic, Statistics.end()) << OracleRowTrace(Table, row);
        const std::vector<double>& p = row.values;
        const int n = static_cast<int>(p.at(0));
        const auto a = static_cast<int64_t>(p.at(3)), b = static_cast<int64_t>(p.at(4)), m = static_cast<int64_t>(p.at(5));
        TVec v;
        v.Size(n, false);
        for (int i = 0; i < n; ++i)
            v.Values()[i] = static_cast<TSample>(p[1] + static_cast<double>((a * i + b) % m - m / 2) * p[2]);
        const double got = statistic->second(v);
        EXPECT_TRUE(OracleClose(got, p.at(6), StatisticTolerance))
            << OracleRowTrace(Table, row) << " n = " << n << ": " << Error(got, p[6]);
        if (name != "StdDev") continue;
        // The same data in each column of a matrix, and in each row of its transpose.
        constexpr int Copies = 3;
        TRix byColumns, byRows;
        byColumns.Size(n, Copies);
        byRows.Size(Copies, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < Copies; ++j) byColumns.Values()[i * Copies + j] = byRows.Values()[j * n + i] = v[i];
        TVec cols, rows;
        byColumns.StdDevCols(cols);
        byRows.StdDevRows(rows);
        for (int j = 0; j < Copies; ++j) {
            EXPECT_TRUE(OracleClose(cols[j], p[6], StatisticTolerance))
                << OracleRowTrace(Table, row) << " StdDevCols: " << Error(cols[j], p[6]);
            EXPECT_TRUE(OracleClose(rows[j], p[6], StatisticTolerance))
                << OracleRowTrace(Table, row) << " StdDevRows: " << Error(rows[j], p[6]);
        }
    }
}

TEST(VectorMathSweep, StatisticsOfGivenValues) {
    for (const OracleRow& row : RowsOf("sv")) {
        bool skip;
        const std::string name = BuildName(row, 1, skip);
        if (skip) continue;
        const auto statistic = Statistics.find(name);
        ASSERT_NE(statistic, Statistics.end()) << OracleRowTrace(Table, row);
        const int n = static_cast<int>(row.values.at(0));
        TVec v;
        v.Size(n, false);
        for (int i = 0; i < n; ++i) v.Values()[i] = static_cast<TSample>(row.values.at(1 + i));
        const double got = statistic->second(v);
        EXPECT_TRUE(OracleClose(got, row.values.at(1 + n), StatisticTolerance))
            << OracleRowTrace(Table, row) << ": " << Error(got, row.values[1 + n]);
    }
}

// Skewness and kurtosis about the mean and deviation the row gives, of generated data.
TEST(VectorMathSweep, MomentsOverTheWholeRange) {
    for (const OracleRow& row : RowsOf("mo")) {
        bool skip;
        const std::string name = BuildName(row, 1, skip);
        if (skip) continue;
        const std::vector<double>& p = row.values;
        const int n = static_cast<int>(p.at(0));
        const auto a = static_cast<int64_t>(p.at(3)), b = static_cast<int64_t>(p.at(4)), m = static_cast<int64_t>(p.at(5));
        TVec v;
        v.Size(n, false);
        for (int i = 0; i < n; ++i)
            v.Values()[i] = static_cast<TSample>(p[1] + static_cast<double>((a * i + b) % m - m / 2) * p[2]);
        const auto mean = static_cast<TSample>(p.at(6)), deviation = static_cast<TSample>(p.at(7));
        const double got = name == "Skewness" ? v.Skewness(mean, deviation) : v.Kurtosis(mean, deviation);
        // The sums of powers lose what rounding the n standardized values carry.
        EXPECT_NEAR(got, p.at(8), StatisticTolerance * 10 * (1 + std::fabs(p[8])))
            << OracleRowTrace(Table, row) << " n = " << n;
    }
}

// Seventeen significant digits read back give the value itself, subnormals and the
// largest values included.
TEST(VectorMathSweep, SeventeenDigitsReadBack) {
    for (const OracleRow& row : RowsOf("rt")) {
        const auto x = static_cast<TSample>(row.values.at(0));
        const std::string text = SampleToStr(x, 0, 17);
        EXPECT_EQ(static_cast<TSample>(StrToDouble(text)), x) << OracleRowTrace(Table, row) << " text " << text;
    }
}

// A run of one value stored in an integer format: saturation, rounding (halves to even),
// NaN, through single precision for the 8- and 16-bit formats. Nineteen copies, so that
// the wide conversion loops and their tails both see it.
TEST(VectorMathSweep, IntegerSampleFormats) {
    constexpr int Copies = 19;
    for (const OracleRow& row : RowsOf("cv")) {
        const auto precision = static_cast<TPrecision>(static_cast<int>(row.values.at(0)));
        const auto rounding = static_cast<TRounding>(static_cast<int>(row.values.at(1)));
        const std::vector<TSample> src(Copies, static_cast<TSample>(row.values.at(2)));
        const int size = precision == prInteger || precision == prCardinal ? 4
                         : precision == prSmallInt || precision == prWord ? 2
                         : precision == prInt24                            ? 3
                                                                           : 1;
        std::vector<uint8_t> bytes(static_cast<size_t>(size) * Copies + 8, 0xA5);
        SamplesToMemory(bytes.data(), src.data(), Copies, precision, rounding, boLittleEndian);
        for (int i = 0; i < Copies; ++i) {
            const uint8_t* p = bytes.data() + static_cast<size_t>(i) * size;
            int64_t got = 0;
            switch (precision) {
                case prInteger: { int32_t v; std::memcpy(&v, p, 4); got = v; break; }
                case prCardinal: { uint32_t v; std::memcpy(&v, p, 4); got = v; break; }
                case prSmallInt: { int16_t v; std::memcpy(&v, p, 2); got = v; break; }
                case prWord: { uint16_t v; std::memcpy(&v, p, 2); got = v; break; }
                case prShortInt: got = static_cast<int8_t>(p[0]); break;
                case prByte: got = p[0]; break;
                default: got = static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8;
            }
            EXPECT_EQ(got, static_cast<int64_t>(row.values.at(3)))
                << OracleRowTrace(Table, row) << " x = " << row.values[2] << ", element " << i;
        }
        EXPECT_EQ(bytes[static_cast<size_t>(size) * Copies], 0xA5) << "written beyond the run";
    }
}

}  // namespace test_vector_math_sweep
}  // namespace
