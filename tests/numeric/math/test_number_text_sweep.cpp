// Numbers to text and back at points over the whole range of their arguments
// (tools/numeric/math/number_text_sweep.py: the exact binary value rounded by Python's decimal
// module, texts read by Python's float): the general format at every precision and
// exponent width, format strings of every form under either separator, complex numbers
// both ways, the delimited reader, and the text readers with the texts they take and the
// near misses they refuse. The single-precision build checks the single-precision
// rounding of every point against the texts the script made for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/format_settings.h"
#include "tests/support/oracle_table.h"
#include "tests/support/test_data.h"

namespace {
namespace test_number_text_sweep {

namespace {

constexpr bool SingleBuild = TPrecisionTraits::Single;
const char* const Table = "numeric/math/number_text_sweep.txt";

struct Row {
    int line = 0;
    std::vector<std::string> fields;
};

std::vector<Row> RowsOfKind(const std::string& kind) {
    std::vector<Row> rows;
    std::ifstream in(TestDataPath(Table));
    EXPECT_TRUE(in.good()) << "missing table " << Table;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        Row row{line, SplitFields(text, '\t')};
        if (row.fields.at(0) == kind) rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << kind;
    return rows;
}

// A bracketed text field, "\\t" standing for a tab.
std::string TextField(const std::string& f) {
    if (f.size() < 2 || f.front() != '[' || f.back() != ']') throw std::runtime_error("bad text field " + f);
    std::string text = f.substr(1, f.size() - 2);
    for (size_t k = text.find("\\t"); k != std::string::npos; k = text.find("\\t", k + 1)) text.replace(k, 2, "\t");
    return text;
}

double Number(const std::string& f) {
    char* end = nullptr;
    const double v = std::strtod(f.c_str(), &end);
    if (f.empty() || *end) throw std::runtime_error("bad number " + f);
    return v;
}

// The field of this build: the double build's, then the single build's.
const std::string& Own(const Row& row, size_t doubleField) {
    return row.fields.at(SingleBuild ? doubleField + 1 : doubleField);
}

bool Same(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return got == expected && std::signbit(got) == std::signbit(expected);
}

std::string Trace(const Row& row) {
    std::string s = std::string(Table) + " line " + std::to_string(row.line) + ":";
    for (const std::string& f : row.fields) s += " " + f;
    return s;
}

// Runs Check on every row of Kind; Check answers what is wrong, empty when nothing.
template <class TCheck>
void CheckRows(const std::string& kind, size_t minimum, TCheck&& check) {
    const std::vector<Row> rows = RowsOfKind(kind);
    ASSERT_GT(rows.size(), minimum);
    int failures = 0;
    for (const Row& row : rows) {
        std::string bad;
        try {
            bad = check(row);
        } catch (const std::exception& e) {
            bad = std::string("exception: ") + e.what();
        }
        if (bad.empty()) continue;
        ++failures;
        ADD_FAILURE() << Trace(row) << "\n  " << bad;
    }
    EXPECT_EQ(failures, 0);
}

std::string CompareText(const std::string& got, const std::string& expected) {
    return got == expected ? "" : "got [" + got + "], expected [" + expected + "]";
}

// The value Read gives against a field: a number, or error[t] for the conversion error
// of the text t.
template <class TRead>
std::string CompareRead(const std::string& expected, TRead&& read) {
    if (expected.rfind("error", 0) == 0) {
        try {
            const double v = read();
            return "read " + std::to_string(v) + ", expected a conversion error";
        } catch (const EConvertError& e) {
            return CompareText(e.Message(), "'" + TextField(expected.substr(5)) + "' is not a valid floating point value");
        }
    }
    const double got = read();
    const double want = Number(expected);
    if (Same(got, want)) return "";
    char buf[128];
    std::snprintf(buf, sizeof buf, "got %a, expected %a", got, want);
    return buf;
}

}  // namespace

TEST(NumberTextSweep, GeneralFormat) {
    CheckRows("G", 1000, [](const Row& r) {
        const TSample x = static_cast<TSample>(Number(r.fields.at(1)));
        return CompareText(SampleToStr(x, std::stoi(r.fields.at(2)), std::stoi(r.fields.at(3))),
                           TextField(Own(r, 4)));
    });
    CheckRows("D", 500, [](const Row& r) {
        const TSample x = static_cast<TSample>(Number(r.fields.at(1)));
        return CompareText(SampleToStr(x), TextField(Own(r, 2)));
    });
}

// Under the decimal and thousands separators the row names.
TEST(NumberTextSweep, FormatStrings) {
    CheckRows("F", 300, [](const Row& r) {
        TFormatSettingsGuard guard;
        FormatSettings.DecimalSeparator = r.fields.at(3).at(0);
        FormatSettings.ThousandSeparator = r.fields.at(4) == "none" ? char(0) : r.fields.at(4).at(0);
        const TSample x = static_cast<TSample>(Number(r.fields.at(1)));
        return CompareText(SampleToStr(x, TextField(r.fields.at(2))), TextField(Own(r, 5)));
    });
}

TEST(NumberTextSweep, ComplexGeneralFormat) {
    CheckRows("W", 50, [](const Row& r) {
        const TCplx z{static_cast<TSample>(Number(r.fields.at(1))), static_cast<TSample>(Number(r.fields.at(2)))};
        return CompareText(CplxToStr(z, std::stoi(r.fields.at(3)), std::stoi(r.fields.at(4))), TextField(Own(r, 5)));
    });
}

TEST(NumberTextSweep, ComplexFormatStrings) {
    CheckRows("X", 20, [](const Row& r) {
        const TCplx z{static_cast<TSample>(Number(r.fields.at(1))), static_cast<TSample>(Number(r.fields.at(2)))};
        return CompareText(CplxToStr(z, TextField(r.fields.at(3)), TextField(r.fields.at(4))), TextField(Own(r, 5)));
    });
}

// Four reads from the start position: the value and the position after each, or the
// error that ends the reading.
TEST(NumberTextSweep, DelimitedReading) {
    CheckRows("N", 20, [](const Row& r) {
        const std::string text = TextField(r.fields.at(1));
        const std::string delimiter = TextField(r.fields.at(2));
        int position = std::stoi(r.fields.at(3));
        std::string bad;
        for (size_t k = 4; k < r.fields.size() && bad.empty(); k += 2) {
            const std::string& expected = r.fields[k];
            if (expected == "error[Offset < 1]") {
                try {
                    ParseNextValue(text, position, delimiter);
                    return std::string("no exception, expected Offset < 1");
                } catch (const EKorvaneException& e) {
                    return CompareText(e.Message(), "Offset < 1");
                }
            }
            bad = CompareRead(expected, [&] { return ParseNextValue(text, position, delimiter); });
            if (bad.empty() && k + 1 < r.fields.size() && position != std::stoi(r.fields[k + 1]))
                bad = "read " + std::to_string((k - 4) / 2 + 1) + " left the position at " + std::to_string(position) +
                      ", expected " + r.fields[k + 1];
        }
        return bad;
    });
}

// Under either decimal separator of the format settings.
TEST(NumberTextSweep, TextToNumber) {
    CheckRows("P", 200, [](const Row& r) {
        TFormatSettingsGuard guard;
        FormatSettings.DecimalSeparator = r.fields.at(1).at(0);
        const std::string text = TextField(r.fields.at(2));
        const std::string& expected = Own(r, 3);
        const std::string dbl = SingleBuild ? "" : CompareRead(expected, [&] { return StrToDouble(text); });
        return dbl + CompareRead(expected, [&] { return double(StrToSample(text)); });
    });
}

TEST(NumberTextSweep, TextToComplex) {
    CheckRows("C", 50, [](const Row& r) {
        TFormatSettingsGuard guard;
        FormatSettings.DecimalSeparator = r.fields.at(1).at(0);
        const std::string text = TextField(r.fields.at(2));
        const size_t re = SingleBuild ? 5 : 3;
        const std::string& reField = r.fields.at(re);
        const std::string& imField = r.fields.at(re + 1);
        if (reField.rfind("error", 0) == 0) return CompareRead(reField, [&] { return double(StrToCplx(text).Re); });
        TCplx z{};
        try {
            z = StrToCplx(text);
        } catch (const EConvertError& e) {
            return "raised " + e.Message();
        }
        return CompareRead(reField, [&] { return double(z.Re); }) + CompareRead(imField, [&] { return double(z.Im); });
    });
}

}  // namespace test_number_text_sweep
}  // namespace
