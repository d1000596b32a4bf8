// Element-wise and scalar maths, vector statistics, number text and integer sample formats
// at random points over the whole range of their arguments (tools/numeric/vector/vector_math_sweep.py:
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

const std::string Table = "numeric/vector/vector_math_sweep.txt";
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

// The name without a trailing "@d" (a row that needs double precision); Skip tells
// whether this build leaves the row out.
std::string Unmarked(std::string name, bool& Skip) {
    Skip = false;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "@d") == 0) {
        Skip = !DoubleBuild;
        name.resize(name.size() - 2);
    }
    return name;
}

// f(name, row) for the rows of one kind that this build takes; name is the second word.
void ForRows(const std::string& kind, const std::function<void(const std::string&, const OracleRow&)>& f) {
    int count = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        bool skipKind = false, skipName = false;
        if (Unmarked(row.words.at(0), skipKind) != kind) continue;
        ++count;
        const std::string name = row.words.size() > 1 ? Unmarked(row.words[1], skipName) : "";
        if (!skipKind && !skipName) f(name, row);
    }
    EXPECT_GT(count, 0) << "no rows of kind " << kind;
}

// The entry of a function table that a row names; a failure when there is none.
template <class Map>
const typename Map::mapped_type* Entry(const Map& map, const std::string& name, const OracleRow& row) {
    const auto it = map.find(name);
    if (it != map.end()) return &it->second;
    ADD_FAILURE() << OracleRowTrace(Table, row) << ": unknown function " << name;
    return nullptr;
}

// v := the n values offset + ((a·i + b) mod m − m div 2)·step of a row's numbers n,
// offset, step, a, b, m: every value exact.
void Generate(const std::vector<double>& p, TVec& v) {
    const int n = static_cast<int>(p.at(0));
    const auto a = static_cast<int64_t>(p.at(3)), b = static_cast<int64_t>(p.at(4)), m = static_cast<int64_t>(p.at(5));
    v.Size(n, false);
    for (int i = 0; i < n; ++i)
        v.Values()[i] = static_cast<TSample>(p[1] + static_cast<double>((a * i + b) % m - m / 2) * p[2]);
}

// OracleClose, and for a subnormal expected value (which OracleClose takes within the
// smallest normal number, so that 0 would pass) within two of the smallest subnormal steps.
bool ElementClose(double got, double expected) {
    if (!OracleClose(got, expected, ElementTolerance)) return false;
    const double e = static_cast<TSample>(expected);
    if (e == 0 || !(std::fabs(e) < std::numeric_limits<TSample>::min())) return true;
    return std::fabs(got - e) <= ElementTolerance * std::fabs(e) + 2 * double(std::numeric_limits<TSample>::denorm_min());
}
std::string Error(double got, double expected) {
    return "got " + std::to_string(got) + " (" + SampleToStr(TSample(got), 0, 17) + "), expected " +
           SampleToStr(TSample(expected), 0, 17);
}

}  // namespace

TEST(VectorMathSweep, ScalarFunctionsAgreeWithOracle) {
    ForRows("s", [](const std::string& name, const OracleRow& row) {
        const auto* f = Entry(Scalars, name, row);
        if (!f) return;
        const double got = (*f)(static_cast<TSample>(row.values.at(0)));
        EXPECT_TRUE(ElementClose(got, row.values.at(1)))
            << OracleRowTrace(Table, row) << " x = " << row.values[0] << ": " << Error(got, row.values[1]);
    });
}

// Eleven copies of the argument, so that the wide loops and their tails both see it.
TEST(VectorMathSweep, ElementFunctionsAgreeWithOracle) {
    constexpr int Copies = 11;
    ForRows("v", [](const std::string& name, const OracleRow& row) {
        const auto* member = Entry(Members, name, row);
        if (!member) return;
        TVec v;
        v.Size(Copies, false);
        for (int i = 0; i < Copies; ++i) v.Values()[i] = static_cast<TSample>(row.values.at(0));
        (v.**member)();
        for (int i = 0; i < Copies; ++i)
            EXPECT_TRUE(ElementClose(v.Values()[i], row.values.at(1)))
                << OracleRowTrace(Table, row) << " x = " << row.values[0] << ", element " << i << ": "
                << Error(v.Values()[i], row.values[1]);
    });
}

TEST(VectorMathSweep, StatisticsOverTheWholeRange) {
    ForRows("st", [](const std::string& name, const OracleRow& row) {
        const auto* statistic = Entry(Statistics, name, row);
        if (!statistic) return;
        TVec v;
        Generate(row.values, v);
        const double expected = row.values.at(6);
        const double got = (*statistic)(v);
        EXPECT_TRUE(OracleClose(got, expected, StatisticTolerance))
            << OracleRowTrace(Table, row) << " n = " << v.Length() << ": " << Error(got, expected);
        if (name != "StdDev") return;
        // The same data in each column of a matrix, and in each row of its transpose.
        constexpr int Copies = 3;
        const int n = v.Length();
        TRix byColumns, byRows;
        byColumns.Size(n, Copies);
        byRows.Size(Copies, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < Copies; ++j) byColumns.Values()[i * Copies + j] = byRows.Values()[j * n + i] = v[i];
        TVec cols, rows;
        byColumns.StdDevCols(cols);
        byRows.StdDevRows(rows);
        for (int j = 0; j < Copies; ++j) {
            EXPECT_TRUE(OracleClose(cols[j], expected, StatisticTolerance))
                << OracleRowTrace(Table, row) << " StdDevCols: " << Error(cols[j], expected);
            EXPECT_TRUE(OracleClose(rows[j], expected, StatisticTolerance))
                << OracleRowTrace(Table, row) << " StdDevRows: " << Error(rows[j], expected);
        }
    });
}

TEST(VectorMathSweep, StatisticsOfGivenValues) {
    ForRows("sv", [](const std::string& name, const OracleRow& row) {
        const auto* statistic = Entry(Statistics, name, row);
        if (!statistic) return;
        const int n = static_cast<int>(row.values.at(0));
        TVec v;
        v.Size(n, false);
        for (int i = 0; i < n; ++i) v.Values()[i] = static_cast<TSample>(row.values.at(1 + i));
        const double got = (*statistic)(v);
        EXPECT_TRUE(OracleClose(got, row.values.at(1 + n), StatisticTolerance))
            << OracleRowTrace(Table, row) << ": " << Error(got, row.values[1 + n]);
    });
}

// Skewness and kurtosis about the mean and deviation the row gives.
TEST(VectorMathSweep, MomentsOverTheWholeRange) {
    ForRows("mo", [](const std::string& name, const OracleRow& row) {
        const std::vector<double>& p = row.values;
        TVec v;
        Generate(p, v);
        const auto mean = static_cast<TSample>(p.at(6)), deviation = static_cast<TSample>(p.at(7));
        const double got = name == "Skewness" ? v.Skewness(mean, deviation) : v.Kurtosis(mean, deviation);
        // The sums of powers carry the rounding of the n standardized values.
        EXPECT_NEAR(got, p.at(8), StatisticTolerance * 10 * (1 + std::fabs(p[8])))
            << OracleRowTrace(Table, row) << " n = " << v.Length();
    });
}

// Seventeen significant digits read back give the value itself, subnormals and the
// largest values included.
TEST(VectorMathSweep, SeventeenDigitsReadBack) {
    ForRows("rt", [](const std::string&, const OracleRow& row) {
        const auto x = static_cast<TSample>(row.values.at(0));
        const std::string text = SampleToStr(x, 0, 17);
        EXPECT_EQ(static_cast<TSample>(StrToDouble(text)), x) << OracleRowTrace(Table, row) << " text " << text;
    });
}

// A run of one value stored in an integer format: saturation, rounding (halves to even),
// NaN, through single precision for the 8- and 16-bit formats. Nineteen copies, so that
// the wide conversion loops and their tails both see it.
TEST(VectorMathSweep, IntegerSampleFormats) {
    constexpr int Copies = 19;
    ForRows("cv", [](const std::string&, const OracleRow& row) {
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
    });
}

}  // namespace test_vector_math_sweep
}  // namespace
