/*
 * Checks how samples and complex numbers are turned into text and read back, in the general
 * format, in format strings and from delimited lists. The first tests compare written texts with
 * fixed expected ones, the next ones parse texts, and the round trips feed the writers' output to
 * the parsers. The process-wide FormatSettings is state that all of these conversions can depend
 * on, so a test that changes a separator declares a guard first, and expectations written with '.'
 * run before the change. Inputs are narrowed to the sample type, so one table can serve the single
 * and the double build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "platform/format_settings.h"

namespace {
namespace test_number_text {

namespace {

// Narrowing happens before the call under test: in the single build the writer sees the nearest
// float, not the double literal in the table.
TSample S(double x) { return static_cast<TSample>(x); }
TCplx C(double re, double im) { return {S(re), S(im)}; }
const double DInf = std::numeric_limits<double>::infinity();

// NaN differs from itself under ==, so two NaN parts are matched explicitly. Zeros of either sign
// count as the same, because == does not tell them apart.
bool SameParts(const TCplx& a, const TCplx& b) {
    auto same = [](TSample x, TSample y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return same(a.Re, b.Re) && same(a.Im, b.Im);
}

}  // namespace

TEST(GeneralFormat, FixedAndScientificForms) {
    // Values a float holds exactly, or precisions within a float's digits: both builds.
    struct Case { double x; int digits, precision; const char* text; };
    // The digits field is the least number of exponent digits, padded with zeros: 1.5E-6 with 2
    // becomes 1.5E-06. Fixed form holds while the integer part fits the precision, so 1234567 at 7
    // stays fixed and 12345678 turns scientific; on the small side 0.00001 is still fixed and
    // 9.9E-6 is not. The choice follows the rounding: 999999.5 at 6 digits rounds to 1000000,
    // which has seven integer digits, hence 1E6.
    const Case cases[] = {
        {0.1, 0, 7, "0.1"},
        {1.0 / 3, 0, 7, "0.3333333"},
        {-2.5, 0, 15, "-2.5"},
        {0, 0, 15, "0"},
        {-0.0, 0, 15, "0"},
        {100, 0, 15, "100"},
        {1e20, 0, 7, "1E20"},
        {1.5e-6, 0, 7, "1.5E-6"},
        {-1.5e-6, 2, 7, "-1.5E-06"},
        {1e-5, 0, 7, "0.00001"},
        {1.2345e-5, 0, 7, "0.000012345"},
        {9.9e-6, 0, 7, "9.9E-6"},
        {1234567, 0, 7, "1234567"},
        {12345678, 0, 7, "1.234568E7"},
        {999999.5, 0, 6, "1E6"},
        {123.456, 0, 4, "123.5"},
        {0.125, 0, 2, "0.13"},  // exact halves round away from zero
        {2.5, 0, 1, "3"},
        {1e30, 3, 7, "1E030"},
        {1e-30, 4, 7, "1E-0030"},
        {12345.678, 0, 3, "1.23E4"},
        {0.015625, 0, 18, "0.015625"},
    };
    for (const auto& c : cases) EXPECT_EQ(SampleToStr(S(c.x), c.digits, c.precision), c.text) << c.x;
    if constexpr (!TPrecisionTraits::Single) {
        // These precisions go past what a float can hold, so the single build would print its own
        // rounding error. At 18 digits even the double 0.1 shows its binary value.
        const Case doubles[] = {
            {0.1, 0, 15, "0.1"},
            {2.0 / 3, 0, 15, "0.666666666666667"},
            {123456789012345.0, 0, 15, "123456789012345"},
            {1234567890123456.0, 0, 15, "1.23456789012346E15"},
            {1e300, 0, 15, "1E300"},
            {0.1, 0, 18, "0.100000000000000006"},
        };
        for (const auto& c : doubles) EXPECT_EQ(SampleToStr(S(c.x), c.digits, c.precision), c.text) << c.x;
    }
    EXPECT_EQ(SampleToStr(NaN), "NAN");
    EXPECT_EQ(SampleToStr(INF), "INF");
    EXPECT_EQ(SampleToStr(-INF), "-INF");
    // The default writer: 15 significant digits, 7 in the single-precision build.
    EXPECT_EQ(SampleToStr(S(1.0 / 3)), TPrecisionTraits::Single ? "0.3333333" : "0.333333333333333");
    EXPECT_EQ(SampleToStr(S(0.1)), "0.1");
    EXPECT_EQ(SampleToStr(S(1e-6)), "1E-6");
}

TEST(GeneralFormat, UsesTheProcessDecimalSeparator) {
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(SampleToStr(S(2.5)), "2,5");
    EXPECT_EQ(SampleToStr(S(1.5e-6)), "1,5E-6");
    EXPECT_EQ(DecimalSeparatorChar(), ',');
    // Both parts take the comma, and the joining sign alone separates them.
    EXPECT_EQ(CplxToStr(C(1.5, -2.25), 0, 15), "1,5-2,25i");
}

TEST(FormatStrings, PlaceholdersSectionsAndExponents) {
    struct Case { double x; const char* format; const char* text; };
    // Sections are chosen by sign in the order positive, negative, zero. A negative section
    // receives the magnitude and supplies its own sign, so -2 under (0.0) gives (2.0). The zero
    // section also takes values that round to zero, such as -0.001 with one decimal. Two integer
    // places shift the exponent: 12345 under 00.00E+00 is 12.345E3, and its half rounds away from
    // zero to 12.35E+03.
    const Case cases[] = {
        {3.14159, "0.00", "3.14"},
        {0.5, "0.00", "0.50"},
        {0.5, "#.##", ".5"},
        {1, "0.##", "1"},
        {-1.25, "0.0", "-1.3"},
        {1234567.75, "#,##0.0", "1,234,567.8"},
        {123, "#,##0", "123"},
        {7, "000", "007"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012345, "0.00E+00", "1.23E-04"},
        {12345, "0.0e-0", "1.2e4"},
        {12345, "00.00E+00", "12.35E+03"},
        {5, "+0.00i;-0.00i", "+5.00i"},
        {-5, "+0.00i;-0.00i", "-5.00i"},
        {0, "0.0;(0.0);\"zero\"", "zero"},
        {-2, "0.0;(0.0);\"zero\"", "(2.0)"},
        {-0.001, "0.0", "0.0"},  // rounds to zero: no lone minus
        {-0.001, "0.0;-0.0;nil", "nil"},
        {42, "\"x=\"0", "x=42"},
        {42, "'#'0", "#42"},
        {1.5, "", "1.5"},
        {2.5, ";", "2.5"},  // empty first section: the general format
        {-3.5, "0.0;", "-3.5"},  // empty negative section: the first one with a minus
    };
    for (const auto& c : cases) EXPECT_EQ(SampleToStr(S(c.x), c.format), c.text) << c.x << " with " << c.format;
    // Values that are not finite ignore the format string and keep the names of the general
    // format.
    EXPECT_EQ(SampleToStr(NaN, "0.00"), "NAN");
    EXPECT_EQ(SampleToStr(-INF, "0.00"), "-INF");

    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    // In the format string ',' and '.' are fixed pattern characters; only the written text takes
    // the process separators, here swapped.
    EXPECT_EQ(SampleToStr(S(1234.5), "#,##0.00"), "1.234,50");
}

TEST(CplxText, WrittenForms) {
    struct Case { TCplx z; const char* text; };
    // A zero part is left out unless both are zero, and a unit imaginary part is written without
    // its 1. NaN has no order, so its imaginary part is joined with a plus.
    const Case cases[] = {
        {C(3, -1), "3-i"},   {C(0, 1), "i"},     {C(0, -2.5), "-2.5i"}, {C(3, 0), "3"},
        {C(1, 2), "1+2i"},   {C(3, 1), "3+i"},   {C(0, -1), "-i"},      {C(0, 2), "2i"},
        {C(-3, -2), "-3-2i"}, {C(0, 0), "0"},    {C(NaN, NaN), "NAN+NANi"}, {C(INF, -INF), "INF-INFi"},
        {C(1e-6, 2e20), "1E-6+2E20i"},
    };
    // At 15 digits a float would show its rounding error instead of a short text such as 1E-6, so
    // the single build is asked for 7.
    const int precision = TPrecisionTraits::Single ? 7 : 15;
    for (const auto& c : cases) EXPECT_EQ(CplxToStr(c.z, 0, precision), c.text) << c.text;
    // Formatted parts are joined as they are; an empty format falls back to the general form.
    EXPECT_EQ(CplxToStr(C(1.5, -2), "0.00", "+0.00i;-0.00i"), "1.50-2.00i");
    // The dropped real part does not take the plus with it: that sign comes from the imaginary
    // format, whereas the general form of the same value is 2i.
    EXPECT_EQ(CplxToStr(C(0, 2), "0.00", "+0.00i;-0.00i"), "+2.00i");
    EXPECT_EQ(CplxToStr(C(1.5, 0), "0.00", "+0.00i;-0.00i"), "1.50");
    // One empty format is enough to put both parts in the general form: the imaginary part comes
    // out as +2i, not +2.00i.
    EXPECT_EQ(CplxToStr(C(1.5, 2), "", "+0.00i"), "1.5+2i");
}

TEST(TextToNumber, StrToDoubleAcceptsBothSeparatorsAndSpecialTexts) {
    for (const char sep : {'.', ','}) {
        TFormatSettingsGuard guard;
        FormatSettings.DecimalSeparator = sep;
        struct Case { const char* text; double value; };
        const Case cases[] = {
            {"1.5", 1.5},  {"1,5", 1.5},   {" -2.25 ", -2.25}, {"+3", 3},     {"1e3", 1000},
            {"1.5E-6", 1.5e-6}, {".5", 0.5}, {"5.", 5},        {"inf", DInf}, {"-Infinity", -DInf},
            {"1.#INF", DInf}, {"INF", DInf}, {"-INF", -DInf},  {"1e-400", 0},
        };
        // Either separator is accepted under either setting. Underflow is not an error: 1e-400
        // reads as 0, while 1e400 in the list below raises.
        for (const auto& c : cases) EXPECT_EQ(StrToDouble(c.text), c.value) << c.text << " with '" << sep << "'";
        EXPECT_TRUE(std::isnan(StrToDouble("NaN")));
        EXPECT_TRUE(std::isnan(StrToDouble("nan")));
        EXPECT_TRUE(std::isnan(StrToDouble("-NAN")));
        // A comma is never a thousands mark here, so 1,000.5 has two decimal separators and is
        // refused. Spaces are allowed around a number but not inside it.
        for (const char* bad : {"abc", "", "1.2.3", "1,000.5", "1e", "--1", "0x10", "1e400", "1 2"}) {
            EXPECT_THROW(StrToDouble(bad), EConvertError) << bad;
        }
    }
    try {
        StrToDouble("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(StrToSample("2.5"), S(2.5));
}

TEST(TextToNumber, StrToCplxForms) {
    struct Case { const char* text; TCplx z; };
    // Reading ends at the imaginary unit, so 2i+3 gives 2i and the 3 is lost, as is the word after
    // 3+2i. A sign that follows an exponent letter belongs to the exponent: 1e-5+2i splits at the
    // plus.
    const Case cases[] = {
        {"3+2i", C(3, 2)},     {"-3-2i", C(-3, -2)},  {"1e-5+2i", C(0.00001, 2)}, {"1+2e-5i", C(1, 0.00002)},
        {"i", C(0, 1)},        {"-i", C(0, -1)},      {"4-i", C(4, -1)},          {"2.5", C(2.5, 0)},
        {"2i+3", C(0, 2)},     {"+i", C(0, 1)},       {"3+i", C(3, 1)},           {" +2i", C(0, 2)},
        {"1E-6+1E-6i", C(1e-6, 1e-6)}, {"1,5+2,5i", C(1.5, 2.5)}, {"NAN", C(NaN, 0)}, {"-INF", C(-INF, 0)},
        {"NAN+NANi", C(NaN, NaN)}, {"INF-INFi", C(INF, -INF)}, {"3+2i trailing", C(3, 2)},
    };
    for (const auto& c : cases) EXPECT_TRUE(SameParts(StrToCplx(c.text), c.z)) << c.text;
    // A malformed part raises, the real part as well as the imaginary part.
    for (const char* bad : {"abc+2i", "3+xi", "1.2.3-i", "x"}) {
        EXPECT_THROW(StrToCplx(bad), EConvertError) << bad;
    }
    // The implicit conversion from text.
    const TCplx z = std::string("1.5-0.5i");
    EXPECT_TRUE(SameParts(z, C(1.5, -0.5)));
}

TEST(TextToNumber, RoundTripsUnderEitherSeparator) {
    const double values[] = {0.1, -2.5, 1.0 / 3, 1e20, 1.5e-6, 123456.789, -9.87654321e-12, 6.02214076e23};
    for (const char sep : {'.', ','}) {
        TFormatSettingsGuard guard;
        FormatSettings.DecimalSeparator = sep;
        for (const double v : values) {
            const TSample x = S(v);
            const TSample back = StrToSample(SampleToStr(x));
            // The default writer keeps only 15 digits, or 7 in the single build, so this trip is
            // close rather than exact.
            EXPECT_NEAR(back, x, std::fabs(x) * 4 * (TPrecisionTraits::Single ? 1e-7 : 1e-15)) << SampleToStr(x);
            // With enough digits the text gives back the same value exactly.
            EXPECT_EQ(StrToSample(SampleToStr(x, 0, 17)), x) << SampleToStr(x, 0, 17);
            // The imaginary part has the opposite sign to the real one and is seldom a short
            // decimal, so the joining sign and the last digits are both put to the test.
            const TCplx z{x, S(-v / 7)};
            const TCplx zback = StrToCplx(CplxToStr(z, 0, 17));
            EXPECT_TRUE(SameParts(zback, z)) << CplxToStr(z, 0, 17);
        }
        EXPECT_TRUE(std::isnan(StrToSample(SampleToStr(NaN))));
        EXPECT_EQ(StrToSample(SampleToStr(-INF)), -INF);
        for (const TCplx z : {C(3, -1), C(0, 1), C(0, -1), C(NaN, 2), C(0, INF), C(-0.5, 0)}) {
            EXPECT_TRUE(SameParts(StrToCplx(CplxToStr(z, 0, 15)), z)) << CplxToStr(z, 0, 15);
        }
    }
}

TEST(DelimitedText, ParseNextValueAndPosFrom) {
    // Positions count from 1 and pos is moved past the delimiter after each value. The first call
    // leaves it at 3, on the second semicolon; the next skips that empty field, reads 2 and stops
    // at 6, one past the end. From there the result is 0 and pos stays, so a caller must look at
    // pos to tell the end from a real zero.
    const std::string text = "1;;2;";
    int pos = 1;
    EXPECT_EQ(ParseNextValue(text, pos, ";"), 1);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(ParseNextValue(text, pos, ";"), 2);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(ParseNextValue(text, pos, ";"), 0);
    EXPECT_EQ(pos, 6);

    pos = 1;
    const std::string spaced = "  1.5  -2e3 7";
    EXPECT_EQ(ParseNextValue(spaced, pos, " "), 1.5);
    EXPECT_EQ(ParseNextValue(spaced, pos, " "), -2000);
    EXPECT_EQ(ParseNextValue(spaced, pos, " "), 7);  // the rest of the text
    EXPECT_EQ(pos, static_cast<int>(spaced.size()) + 1);

    pos = 1;
    const std::string multi = "3+2i<>-i<>4";
    EXPECT_TRUE(SameParts(ParseNextCplx(multi, pos, "<>"), C(3, 2)));
    // The whole delimiter is stepped over: four characters of 3+2i and two of <> put the next
    // value at 7.
    EXPECT_EQ(pos, 7);
    EXPECT_TRUE(SameParts(ParseNextCplx(multi, pos, "<>"), C(0, -1)));
    EXPECT_TRUE(SameParts(ParseNextCplx(multi, pos, "<>"), C(4, 0)));
    EXPECT_TRUE(SameParts(ParseNextCplx(multi, pos, "<>"), C(0, 0)));

    pos = 1;
    EXPECT_EQ(ParseNextValue("12", pos, ""), 0);  // an empty delimiter ends without looping
    pos = 1;
    // The assignment inside the call passes pos itself, already set to 3, so parsing starts at the
    // x.
    EXPECT_THROW(ParseNextValue("1;x;3", pos = 3, ";"), EConvertError);
    pos = 0;
    EXPECT_THROW(ParseNextValue("1;2", pos, ";"), EKorvaneException);

    struct Case { const char* sub; const char* text; int offset, pos; };
    // The result is a position counted from 1 in the whole text, not from the offset, and 0 means
    // not found. Case matters. An empty substring is found at the offset itself up to one past the
    // end: 4 in abc gives 4, but 5 gives 0.
    const Case cases[] = {
        {"b", "abcb", 3, 4}, {"x", "abc", 1, 0}, {"b", "abcb", 1, 2}, {"B", "abcb", 1, 0},
        {"", "abc", 2, 2},   {"", "abc", 4, 4},  {"", "abc", 5, 0},   {"c", "abc", 9, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PosFrom(c.sub, c.text, c.offset), c.pos) << c.sub << " in " << c.text;
    try {
        PosFrom("a", "abc", 0);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Offset < 1");
    }
}

// Every text the writers make of the extremes of the sample type reads back, at every
// precision and exponent width of the general format and in the scientific format
// strings: nothing is rounded past the largest finite value, and the value read is the
// one written to within the digits kept.
TEST(TextToNumber, ExtremesReadBackAtEveryPrecision) {
    using L = std::numeric_limits<TSample>;
    const TSample finite[] = {L::max(), -L::max(), L::min(), -L::min(), L::denorm_min(), -L::denorm_min(), S(-0.0)};
    // A failed ASSERT inside the lambda leaves only the lambda, so the loops below go on to the
    // next text.
    auto expectClose = [](TSample back, TSample x, int precision, const std::string& text) {
        ASSERT_TRUE(std::isfinite(back)) << text;
        // Kept digits and the sample's own rounding, and for subnormals the absolute
        // spacing of the smallest values.
        const double tolerance =
            std::fabs(double(x)) * (std::pow(10.0, 1 - precision) + double(L::epsilon())) + double(L::denorm_min());
        EXPECT_LE(std::fabs(double(back) - double(x)), tolerance) << text;
        // The sign is compared for nonzero values only, since negative zero is written as plain 0.
        EXPECT_EQ(std::signbit(back) && back != 0, std::signbit(x) && x != 0) << text;
    };
    for (const TSample x : finite) {
        for (int precision = 1; precision <= 18; ++precision)
            for (int digits = 0; digits <= 4; ++digits) {
                const std::string text = SampleToStr(x, digits, precision);
                TSample back = 0;
                ASSERT_NO_THROW(back = StrToSample(text)) << text;
                expectClose(back, x, precision, text);
                // Equal parts near the ends of the range give texts with signed exponents on both
                // sides of the joining sign, where a split at the wrong sign would show.
                const std::string cplx = CplxToStr(TCplx{x, x}, digits, precision);
                TCplx z;
                ASSERT_NO_THROW(z = StrToCplx(cplx)) << cplx;
                if (x != 0) expectClose(z.Im, x, precision, cplx);
            }
        const std::string general = SampleToStr(x);
        EXPECT_NO_THROW(StrToSample(general)) << general;
        for (const char* format : {"0E+0", "0.00E+00", "0.###E-0", "0.000000000000000E+000"}) {
            const std::string text = SampleToStr(x, std::string(format));
            EXPECT_NO_THROW(StrToSample(text)) << format << " gave " << text;
        }
    }
    // The two texts of the double's top reported as unreadable.
    if constexpr (!TPrecisionTraits::Single) {
        EXPECT_EQ(SampleToStr(S(1.7976931348623157e308)), "1.79769313486231E308");
        // Rounding to one digit would give 2E308, above the largest double of about 1.798E308, and
        // the parser would refuse it; the digit is therefore kept at 1.
        EXPECT_EQ(SampleToStr(S(1.5e308), 0, 1), "1E308");
    }
    // Values below the top still round up, also into the next power of ten.
    EXPECT_EQ(SampleToStr(S(1.75e30), 0, 1), "2E30");
    EXPECT_EQ(SampleToStr(S(9.6e30), 0, 1), "1E31");
    EXPECT_TRUE(std::isnan(StrToSample(SampleToStr(NaN))));
    EXPECT_EQ(StrToSample(SampleToStr(INF)), INF);
    EXPECT_EQ(StrToSample(SampleToStr(-INF)), -INF);
}

// The names of infinity and NaN are numbers, not imaginary units, in any case and with
// either sign; as parts of a complex text too.
TEST(TextToNumber, StrToCplxReadsTheNamesOfInfinityAndNaN) {
    struct Case { const char* text; TCplx z; };
    // These names contain the letter i themselves, so the parser cannot stop at the first one: in
    // infi only the last letter is the unit, and the value is an infinite imaginary part.
    const Case cases[] = {
        {"inf", C(INF, 0)},         {"-inf", C(-INF, 0)},        {"Infinity", C(INF, 0)},
        {"-Infinity", C(-INF, 0)},  {"iNfInItY", C(INF, 0)},     {"+inf", C(INF, 0)},
        {"nan", C(NaN, 0)},         {"NaN", C(NaN, 0)},          {"1.#inf", C(INF, 0)},
        {"inf+2i", C(INF, 2)},      {"2-infi", C(2, -INF)},      {"-infinityi", C(0, -INF)},
        {"infi", C(0, INF)},        {"nan-i", C(NaN, -1)},       {"Inf-Infinityi", C(INF, -INF)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameParts(StrToCplx(c.text), c.z)) << c.text;
        // The real parser agrees on the texts without an imaginary part.
        if (c.z.Im == 0) {
            EXPECT_TRUE(SameParts(TCplx{StrToSample(c.text), 0}, c.z)) << c.text;
        }
    }
    // Reading the names must not cost the plain unit its meaning.
    EXPECT_TRUE(SameParts(StrToCplx("2i"), C(0, 2)));
    EXPECT_TRUE(SameParts(StrToCplx("i"), C(0, 1)));
}

}  // namespace test_number_text
}  // namespace
