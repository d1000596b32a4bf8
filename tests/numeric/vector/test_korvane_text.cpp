// Vectors, matrices and integer vectors as text: display texts, tool-tips, lines of a
// string list, one text, reading back, and the global report. Expected texts are
// byte-exact golden strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/korvane_test_support.h"
#include "tests/support/temp_dir.h"
#include "numeric/core/controller.h"
#include "numeric/vector/korvane_report.h"
#include "numeric/vector/korvane_text.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "platform/format_settings.h"
#include "platform/string_list.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_korvane_text {

namespace {

// Clearing first lets a test refill one list several times; the lines then stand at list indexes
// 0, 1, 2 and so on, which the expected results of the writer tests count on.
void Fill(TStringList& list, std::initializer_list<const char*> lines) {
    list.Clear();
    for (const char* line : lines) list.Add(line);
}

// A fresh list of the lines (the lists cannot be copied).
std::unique_ptr<TStringList> Lines(std::initializer_list<const char*> lines) {
    // The caller owns the list. In a call such as StringsToValues(*Lines({"1"})) the temporary
    // lives to the end of the full expression, so it outlasts the call; a reference that is used
    // longer needs a named pointer, as listptr and twoptr below.
    auto list = std::make_unique<TStringList>();
    Fill(*list, lines);
    return list;
}

// Copying into a std::vector lets one EXPECT_EQ compare the count and every line at once and print
// both sides when they differ.
std::vector<std::string> LinesOf(const TStringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

// The values go in row by row, after Size has fixed the shape and kind. With complex set each
// element takes two of them, real part then imaginary part: a 1 x 2 matrix from {1, -1, 0, 2}
// holds 1-i and 2i.
void SetRix(TRix& m, int rows, int cols, const std::vector<double>& values, bool complex = false) {
    m.Size(rows, cols, complex);
    SetStored(m, values);
}

// Gives the braces a type and, through its parentheses, keeps their commas from splitting the
// arguments of EXPECT_EQ.
std::vector<double> Doubles(std::initializer_list<double> values) { return values; }

}  // namespace

// ---------------------------------------------------------------------------------
// Display texts and tool-tips

TEST(KorvaneDisplayText, ValuesSeparatorsAndTheCut) {
    // FormatSettings is global and this test changes its decimal separator, so the guard stands
    // before the first change.
    TFormatSettingsGuard guard;
    TVec v;
    SetVector(v, {1, 2.5});
    EXPECT_EQ(v.RealValues(), "2x1 (1, 2.5)");
    EXPECT_EQ(v.ComplexValues(), "2x1 (1, 2.5)");
    // Once the comma is the decimal separator it can no longer part the elements, so they are
    // separated by "; " instead.
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(v.RealValues(), "2x1 (1; 2,5)");
    FormatSettings.DecimalSeparator = '.';

    TVec empty;
    // An empty vector still has one column, 0x1, while an empty matrix is 0x0.
    EXPECT_EQ(empty.RealValues(), "0x1 ()");
    TRix none;
    EXPECT_EQ(none.ComplexValues(), "0x0 ()");

    // The display digits of the build.
    SetVector(v, {1.0 / 3});
    EXPECT_EQ(v.RealValues(), TPrecisionTraits::Single ? "1x1 (0.3333)" : "1x1 (0.33333333)");

    // Complex data: complex elements, or as many of the stored parts in turn as there
    // are elements, the rest cut.
    SetVector(v, {1, 2, 3, 0, 0, -1}, true);
    // The stored pairs are (1, 2), (3, 0) and (0, -1). A zero part is left out, and an imaginary
    // part of size 1 is written without its digit, hence 3 and -i.
    EXPECT_EQ(v.ComplexValues(), "3x1 (1+2i, 3, -i)");
    // Three elements allow three numbers, so of the six stored parts 1, 2, 3, 0, 0, -1 the first
    // three are shown and the dots stand for the rest.
    EXPECT_EQ(v.RealValues(), "3x1 (1, 2, 3...)");
    TRix m;
    SetRix(m, 2, 2, {1, 2, 3, 4});
    EXPECT_EQ(m.RealValues(), "2x2 (1, 2, 3, 4)");

    // At most 200 values.
    v.Size(250);
    v.Ramp();
    // The string holds 0 to 199, exactly 200 values, and serves both lengths: 250 elements get the
    // dots behind it, 200 elements fit without them, so the limit itself is still shown in full.
    std::string values = "0";
    for (int i = 1; i < 200; ++i) values += ", " + std::to_string(i);
    EXPECT_EQ(v.RealValues(), "250x1 (" + values + "...)");
    v.Size(200);
    v.Ramp();
    EXPECT_EQ(v.RealValues(), "200x1 (" + values + ")");
}

TEST(KorvaneToolTip, AlignedTableWithColumnAndRowMarks) {
    TRix m;
    SetRix(m, 2, 2, {1, 2.5, 10, -3});
    // Texts are padded with two blanks for each character they are shorter than the longest one.
    // Here that is 2.5 with three characters, so 1 gets four blanks and 10 and -3 get two each;
    // 2.5 itself still gets one.
    EXPECT_EQ(m.ToolTip(), "        [0][1]\r\n[00]    1 2.5\r\n[01]  10  -3");
    TVec v;
    SetVector(v, {1, 2});
    EXPECT_EQ(v.ToolTip(), "        [0]\r\n[00]1\r\n[01]2");
    SetVector(v, {1, -1}, true);
    EXPECT_EQ(v.ToolTip(), "        [0]\r\n[00]1-i");
    // Longer texts widen the column labels: w = 5 gives 4 blanks in front of each.
    SetRix(m, 1, 2, {12345, 1});
    // The 1 is four characters shorter than 12345 and gets 2·4 = 8 blanks. The label line starts
    // with its usual 8 blanks plus the 4 in front of [0].
    EXPECT_EQ(m.ToolTip(), "            [0]    [1]\r\n[00]12345        1");

    // 30 x 8: rows [00] .. [24], the column mark on all rows but the last, the row mark.
    m.Size(30, 8);
    m.SetZero();
    // getline splits at \n and leaves the \r on each line, so the expected lines below carry it,
    // except for the last one, which has no line break.
    std::stringstream lines(m.ToolTip());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // One line of column labels, 25 rows and the closing mark make 27. It is an ASSERT because the
    // code below indexes got up to 26.
    ASSERT_EQ(got.size(), 27u);
    EXPECT_EQ(got[0], "        [0][1][2][3][4]\r");
    for (int i = 0; i < 25; ++i) {
        // Row labels have at least two digits, [09] and then [10], so the label takes the first
        // four characters and the cells start at position 4.
        const std::string label = (i <= 9 ? "[0" : "[") + std::to_string(i) + "]";
        EXPECT_EQ(got[1 + i].substr(0, 4), label);
        const std::string rest = i < 24 ? "00000   ....\r" : "00000\r";
        EXPECT_EQ(got[1 + i].substr(4), rest) << i;
    }
    EXPECT_EQ(got[26], "...    ");
}

// ---------------------------------------------------------------------------------
// Vectors

TEST(VecText, WritesLinesAndOneText) {
    TVec v;
    SetVector(v, {1, 2});
    // The old content shows that the text is replaced and not appended to. Every element, the last
    // one included, ends with a line break.
    std::string text = "old";
    v.ValuesToText(text, "", "");
    EXPECT_EQ(text, "1\r\n2\r\n");
    SetVector(v, {1, -2, 0.5});
    // Index 1 and Len 2 pick -2 and 0.5. The format has a part for positive and one for negative
    // numbers; the blank in the first takes the place of the minus sign and keeps the columns
    // aligned.
    v.ValuesToText(text, 1, 2, " 0.0000;-0.0000", "");
    EXPECT_EQ(text, "-2.0000\r\n 0.5000\r\n");
    SetVector(v, {1, -2, 0, 3}, true);
    v.ValuesToText(text, " 0.0000;-0.0000", "+0.0000i;-0.0000i");
    // The second element is (0, 3): its real part is left out and the sign comes from the
    // imaginary format, giving +3.0000i.
    EXPECT_EQ(text, " 1.0000-2.0000i\r\n+3.0000i\r\n");

    // Existing lines are replaced, missing ones appended at the end.
    SetVector(v, {1, 2, 3});
    TStringList list;
    Fill(list, {"x"});
    // The numbers are the first list line, the first element and the count; a count of -1 takes
    // all elements from the first one on.
    v.ValuesToStrings(list, 0, 0, -1, "", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"1", "2", "3"}));
    Fill(list, {"a", "b", "c", "d"});
    v.ValuesToStrings(list, 2, 1, 2, "", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"a", "b", "2", "3"}));
    v.ValuesToStrings(list, 9, 0, 1, "", "");
    v.ValuesToStrings(list, "0.0", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"a", "b", "2", "3", "1", "1.0", "2.0", "3.0"}));
}

TEST(VecText, RangeErrorsOfTheWriters) {
    TVec v;
    SetVector(v, {1, 2});
    std::string text;
    TStringList list;
    // Both settings must give the same refusals, since these range tests do not depend on
    // ConditionCheck. Note that the same overrun, 1 + 2 > 2, has another message and exception
    // type in ValuesToText than in ValuesToStrings.
    for (const bool check : {true, false}) {
        v.SetConditionCheck(check);
        ExpectRaises<EKorvaneException>([&] { v.ValuesToText(text, 1, 2, "", ""); }, "Index + Len > Length");
        ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToText(text, -1, 1, "", ""); },
                                         "Self params out of range: Index: -1, Len: 1,Length: 2");
        ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToStrings(list, 0, 1, 2, "", ""); },
                                         "Self params out of range: Index: 1, Len: 2,Length: 2");
    }
    // Neither refused call added a line, so the range is tested before the list is touched.
    EXPECT_EQ(list.Count(), 0);
}

// A negative count names no element: the writers read and write nothing for it, while
// a negative start (before the values) stays refused.
TEST(VecText, NegativeCountsWriteNothing) {
    TVec v;
    SetVector(v, {1, 2, 3});
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check);
        v.SetConditionCheck(check);
        // A start of 3 equals the length and is still accepted, because 3 + (-1) = 2 does not pass
        // the end. Here -1 is an ordinary negative count; it does not mean "the rest", as it does
        // in ValuesToStrings.
        for (const auto& [index, len] : {std::pair{0, -1}, std::pair{2, -5}, std::pair{3, -1}}) {
            std::string text = "old";
            v.ValuesToText(text, index, len, "", "");
            EXPECT_EQ(text, "") << index << " " << len;
        }
        std::string text;
        ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToText(text, -1, -1, "", ""); },
                                         "Self params out of range: Index: -1, Len: -1,Length: 3");
    }
    // The line form tests the range with ConditionCheck on; off, a negative count writes
    // no line.
    TStringList list;
    Fill(list, {"a"});
    v.SetConditionCheck(true);
    // The count is -2 because -1 would ask for all the remaining elements.
    ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToStrings(list, 0, 0, -2, "", ""); },
                                     "Self params out of range: Index: 0, Len: -2,Length: 3");
    v.SetConditionCheck(false);
    v.ValuesToStrings(list, 0, 0, -2, "", "");
    v.ValuesToStrings(list, 1, 1, -7, "", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"a"}));
    ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToStrings(list, 0, -1, -2, "", ""); },
                                     "Self params out of range: Index: -1, Len: -2,Length: 3");

    // Reading: a count still negative after "AList.Count - ListIndex" sizes the parsed
    // values, and that sizing refuses it; Self is left as it was.
    for (const bool check : {true, false}) {
        v.SetConditionCheck(check);
        ExpectRaises<EKorvaneInvalidArgument>([&] { v.StringsToValues(*Lines({"7", "8"}), 3, 0, -1); },
                                              "TVec.Length can not be smaller than zero!");
        EXPECT_EQ(StoredValues(v), Doubles({1, 2, 3}));
    }
}

TEST(VecText, ReadsLinesAsComplexNumbers) {
    TVec v;
    v.StringsToValues(*Lines({"1", "2+3i"}));
    EXPECT_TRUE(v.Complex());
    // The line "1" has no imaginary part, but one complex line makes the whole vector complex, so
    // it is stored as the pair (1, 0).
    EXPECT_EQ(StoredValues(v), Doubles({1, 0, 2, 3}));
    // Without imaginary parts a real Self stays real and a complex one stays complex.
    TVec r;
    r.StringsToValues(*Lines({"1.5", "-2", "NAN"}));
    EXPECT_FALSE(r.Complex());
    EXPECT_EQ(r.Length(), 3);
    EXPECT_EQ(r[1], -2);
    EXPECT_TRUE(std::isnan(r[2]));
    v.StringsToValues(*Lines({"4", "5"}));
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(StoredValues(v), Doubles({4, 0, 5, 0}));

    // Range form: lines from ListIndex into elements from Index; an imaginary part
    // turns the whole real Self complex.
    SetVector(r, {9, 9, 9, 9});
    // The numbers are the first line, the first element and the count. A count of -1 gives 3 - 1 =
    // 2 lines, which go to elements 2 and 3; "x" is before the first line and is not converted, so
    // it raises nothing.
    r.StringsToValues(*Lines({"x", "1", "2"}), 1, 2, -1);
    EXPECT_EQ(StoredValues(r), Doubles({9, 9, 1, 2}));
    r.StringsToValues(*Lines({"i"}), 0, 0, 1);
    // Element 0 becomes (0, 1); the real values 9, 1 and 2 keep their places and get a zero
    // imaginary part.
    EXPECT_EQ(StoredValues(r), Doubles({0, 1, 9, 0, 1, 0, 2, 0}));
}

TEST(VecText, ReadingErrorsLeaveSelfUnchanged) {
    TVec v;
    SetVector(v, {7, 8});
    for (const bool check : {true, false}) {
        v.SetConditionCheck(check);
        // The pointer is named so that the list lives as long as the reference taken from it.
        const auto listptr = Lines({"1", "2", "3"});
        const TStringList& list = *listptr;
        // The element range is too long, 1 + 2 > 2; in the next call the element range fits but
        // the lines do not, 2 + 2 > 3.
        ExpectRaises<EKorvaneException>([&] { v.StringsToValues(list, 0, 1, 2); }, "(Index + Len) > fLength");
        ExpectRaises<EKorvaneException>([&] { v.StringsToValues(list, 2, 0, 2); }, "ListIndex + Len > AList.Count");
        ExpectRaises<EKorvaneRangeError>([&] { v.StringsToValues(list, 0, -1, 1); },
                                         "Self params out of range: Index: -1, Len: 1,Length: 2");
        // "5" converts before "abc" fails, and yet element 0 keeps its 7: the values reach Self
        // after all lines have been converted.
        ExpectRaises<EConvertError>([&] { v.StringsToValues(*Lines({"5", "abc"}), 0, 0, 2); },
                                    "'abc' is not a valid floating point value");
        EXPECT_EQ(StoredValues(v), Doubles({7, 8}));
    }
}

// ---------------------------------------------------------------------------------
// Matrices

TEST(RixText, WritesRowsWithTheDelimiter) {
    TRix m;
    SetRix(m, 2, 2, {1, 2, 3, 4});
    std::string text;
    m.ValuesToText(text, ";", "", "");
    EXPECT_EQ(text, "1;2\r\n3;4\r\n");
    // The block is given as first row, first column, number of rows and number of columns, so this
    // is column 1 of both rows. With a single column no delimiter is written.
    m.ValuesToText(text, 0, 1, 2, 1, ", ", "0.0", "");
    EXPECT_EQ(text, "2.0\r\n4.0\r\n");
    TStringList list;
    Fill(list, {"a", "b"});
    m.ValuesToStrings(list, 0, 1, 0, 1, 2, ";", "", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"3;4", "b"}));
    // Without positions the rows are added behind the existing lines.
    m.ValuesToStrings(list, "\t", "", "");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"3;4", "b", "1\t2", "3\t4"}));
    SetRix(m, 1, 2, {1, -1, 0, 2}, true);
    m.ValuesToText(text, " ", "", "");
    EXPECT_EQ(text, "1-i 2i\r\n");

    // The block tests run whatever ConditionCheck says.
    m.SetConditionCheck(false);
    // The matrix is 1 x 2 since the complex case above, so row 1 with one row already passes the
    // end: 1 + 1 > 1. The others are 1 + 2 > 2 columns, 0 + 2 > 1 rows and 0 + 3 > 2 columns.
    ExpectRaises<EKorvaneException>([&] { m.ValuesToStrings(list, 0, 1, 0, 1, 1, ";", "", ""); },
                                    "TRix.ValuesToStrings: (Row + RowCount) > FRows");
    ExpectRaises<EKorvaneException>([&] { m.ValuesToStrings(list, 0, 0, 1, 1, 2, ";", "", ""); },
                                    "TRix.ValuesToStrings: (Col + ColCount) > FCols");
    ExpectRaises<EKorvaneException>([&] { m.ValuesToText(text, 0, 0, 2, 1, ";", "", ""); },
                                    "TRix.ValuesToStrings: (Row + RowCount) > Rows");
    ExpectRaises<EKorvaneException>([&] { m.ValuesToText(text, 0, 0, 1, 3, ";", "", ""); },
                                    "TRix.ValuesToStrings: (Col + ColCount) > Cols");
    ExpectRaises<EKorvaneException>([&] { m.ValuesToText(text, -1, 0, 1, 1, ";", "", ""); },
                                    "(Row < 0) or (Col < 0)");
}

// A negative row count writes no line and a negative column count empty lines; a
// negative first row or column stays refused.
TEST(RixText, NegativeBlockCountsReadNothing) {
    TRix m;
    SetRix(m, 2, 2, {1, 2, 3, 4});
    // In the last case column 2 is just past the two columns, and it passes because 2 + (-2) = 0
    // is within them. Two rows without columns still give two line breaks.
    const struct {
        int Row, Col, RowCount, ColCount;
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {0, 0, -1, 2, "", {"a", "b"}},
        {1, 1, -3, -3, "", {"a", "b"}},
        {0, 0, 2, -1, "\r\n\r\n", {"", ""}},
        {1, 2, 1, -2, "\r\n", {"a", ""}},
    };
    for (const bool check : {true, false}) {
        m.SetConditionCheck(check);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.Row) + " " + std::to_string(c.Col) + " " + std::to_string(c.RowCount) +
                         " " + std::to_string(c.ColCount));
            std::string text = "old";
            m.ValuesToText(text, c.Row, c.Col, c.RowCount, c.ColCount, ";", "", "");
            EXPECT_EQ(text, c.Text);
            TStringList list;
            Fill(list, {"a", "b"});
            m.ValuesToStrings(list, c.Row, c.Row, c.Col, c.RowCount, c.ColCount, ";", "", "");
            EXPECT_EQ(LinesOf(list), c.Lines);
        }
        std::string text;
        TStringList list;
        ExpectRaises<EKorvaneException>([&] { m.ValuesToText(text, -1, 0, -1, 1, ";", "", ""); },
                                        "(Row < 0) or (Col < 0)");
        ExpectRaises<EKorvaneException>([&] { m.ValuesToStrings(list, 0, 0, -1, -1, -1, ";", "", ""); },
                                        "(Row < 0) or (Col < 0)");
    }
}

TEST(RixText, ColumnCountOfDelimitedLines) {
    // Empty fields at the start or in the middle count as columns, but a delimiter at the very end
    // opens no further one: "1,2,3," has 3 and ",1" has 2. An empty line still counts as one
    // column, and a delimiter may be longer than one character.
    const struct {
        const char* line;
        const char* delimiter;
        int count;
    } cases[] = {
        {"1,2,3", ",", 3}, {"1,2,3,", ",", 3}, {",1", ",", 2}, {"1,,2", ",", 3},
        {"", ",", 1},      {"7", ",", 1},      {"1::2::", "::", 2}, {"1;2", "", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ColumnCount(*Lines({c.line}), 0, c.delimiter), c.count) << c.line;
    ExpectRaises<EKorvaneException>([] { (void)ColumnCount(*Lines({"1"}), 1, ","); }, "Row > AList.Count-1");
}

TEST(RixText, ReadsLinesIntoAMatrix) {
    TRix m;
    m.StringsToValues(*Lines({"1,2,3", "4,5,6"}), ",");
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_FALSE(m.Complex());
    EXPECT_EQ(StoredValues(m), Doubles({1, 2, 3, 4, 5, 6}));

    // Delimiters at the reading position are skipped: 1,,2 has three fields but two
    // values; every line break is one.
    m.TextToValues("1,,2\r\n3\n\r4,5,6\r", ",");
    EXPECT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(StoredValues(m), Doubles({1, 2, 0, 3, 0, 0, 0, 0, 0, 4, 5, 6}));

    m.TextToValues("1 2i", " ");
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(StoredValues(m), Doubles({1, 0, 0, 2}));

    // A block into an existing matrix.
    m.Size(3, 3);
    m.SetZero();
    m.StringsToValues(*Lines({"x", "7;8"}), 1, 1, 1, 1, ";");
    EXPECT_EQ(StoredValues(m), Doubles({0, 0, 0, 0, 7, 8, 0, 0, 0}));
    // A complex value written to row 2, column 0 converts the whole matrix, so 7 and 8 from the
    // call before become (7, 0) and (8, 0).
    m.StringsToValues(*Lines({"1-i"}), 0, 1, 2, 0, ";");
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(StoredValues(m), Doubles({0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 8, 0, 1, -1, 0, 0, 0, 0}));
}

TEST(RixText, ShortLinesGiveZerosNotStalePoolValues) {
    // Leave values in the pooled matrices that the reader will take.
    {
        TRix *a, *b, *c, *d;
        CreateIt(a, b, c, d);
        // The inner block ends the guard before the reader runs, so that the matrices are back in
        // the pool by then.
        TFreeItGuard guard(a, b, c, d);
        for (TRix* p : {a, b, c, d}) {
            // 64 values of 99 are more than either result below needs, 12 and then 4 elements, so
            // a position the reader fails to set would show up.
            p->Size(8, 8);
            p->SetVal(99);
        }
    }
    TRix m;
    m.StringsToValues(*Lines({"1,2,3", "4", "", "5,6"}), ",");
    EXPECT_EQ(StoredValues(m), Doubles({1, 2, 3, 4, 0, 0, 0, 0, 0, 5, 6, 0}));
    // In the complex case both parts of the missing second value of row 1 must be zero.
    m.StringsToValues(*Lines({"1,2i", "3"}), ",");
    EXPECT_EQ(StoredValues(m), Doubles({1, 0, 0, 2, 3, 0, 0, 0}));
}

TEST(RixText, ReadingErrorsNameTheLine) {
    TRix m;
    // The first line sets three columns. Lines count from 0, so the third line is number 2, and
    // its fourth value has k = 3, beyond the last column 2.
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(*Lines({"1,2,3", "4,5,6", "7,8,9,10"}), ","); },
                                    "When reading line number 2 an error occured: k > ARix.Cols-1.");
    // The conversion error is caught and raised again with the line number in front, as an
    // EKorvaneException.
    ExpectRaises<EKorvaneException>([&] { m.TextToValues("1;2\r\n3;x", ";"); },
                                    "When reading line number 1 an error occured: 'x' is not a valid floating "
                                    "point value.");
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(TStringList(), ";"); }, "Row > AList.Count-1");

    // With ConditionCheck on, the tests let a block reach one line past the list; the
    // list access then fails inside the line reader.
    m.Size(3, 3);
    m.SetZero();
    const auto twoptr = Lines({"1", "2"});
    const TStringList& two = *twoptr;
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 3, 0, 0, ";"); },
                                    "When reading line number 2 an error occured: List index out of bounds (2).");
    // Two lines from row 3 give 3 + 2 - 1 = 4 > 3. In the next call two values from column 2 give
    // 2 + 2 = 4 > 3.
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 2, 3, 0, ";"); }, "(Row + ListLen-1) > fRows");
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(*Lines({"1;2"}), 0, 1, 0, 2, ";"); },
                                    "(Col + ColumnCount) > fCols");
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 4, 0, 0, ";"); },
                                    "(ListIndex+ListLen-1) > Alist.Count");
    // Whatever ConditionCheck says, the block must lie inside Self.
    for (const bool check : {true, false}) {
        m.SetConditionCheck(check);
        // One row past the last passes the conditional test but not the block's.
        ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 2, 2, 0, ";"); }, "Row + NrRows > Rows");
        // This block breaks both tests, and the message tells which one ran first: the conditional
        // one when checks are on, the block's own when they are off.
        ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 2, 3, 0, ";"); },
                                        check ? "(Row + ListLen-1) > fRows" : "Row + NrRows > Rows");
        ExpectRaises<EKorvaneException>([&] { m.StringsToValues(*Lines({"1;2"}), 0, 1, 0, 2, ";"); },
                                        check ? "(Col + ColumnCount) > fCols" : "Col + NrCols > Cols");
        ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, 1, 0, -1, ";"); }, "(Row < 0) or (Col < 0)");
        // A ListLen of -1 is refused here; unlike the Len of TVec.StringsToValues it does not
        // stand for the remaining lines.
        ExpectRaises<EKorvaneException>([&] { m.StringsToValues(two, 0, -1, 0, 0, ";"); }, "ListLen < 0");
    }
    EXPECT_EQ(StoredValues(m), Doubles({0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Texts the writers make of the extremes read back (the largest finite values did not).
TEST(VecText, ExtremesWrittenAsTextReadBack) {
    using L = std::numeric_limits<TSample>;
    const TSample extremes[] = {L::max(), -L::max(), L::min(), L::denorm_min(), -0.0f, NaN, INF, -INF};
    TVec v;
    v.Size(8);
    for (int i = 0; i < 8; ++i) v[i] = extremes[i];
    std::string text;
    v.ValuesToText(text, "", "");
    TStringList lines;
    lines.SetText(text);
    TVec back;
    back.StringsToValues(lines);
    ASSERT_EQ(back.Length(), 8);
    EXPECT_FALSE(back.Complex());
    for (int i = 0; i < 8; ++i) {
        const TSample x = extremes[i], y = back[i];
        // NaN equals nothing, itself included, and the difference of two equal infinities is NaN,
        // so neither can go through EXPECT_NEAR; each has its own branch.
        if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(y));
        } else if (std::isinf(x)) {
            EXPECT_EQ(y, x);
        } else {
            // The tolerance is relative, so for zero and for the smallest denormal it is less than
            // one representable step and the value must come back exactly.
            EXPECT_NEAR(y, x, std::fabs(x) * (TPrecisionTraits::Single ? 1e-6 : 1e-14)) << i;
            EXPECT_EQ(std::isinf(y), std::isinf(x)) << i;
        }
    }

    TRix m;
    m.Size(2, 2, true);
    // Only the four finite extremes are used, paired from both ends: element 0 is (max,
    // denorm_min) and element 3 is (denorm_min, max). Large and tiny parts thus share one text,
    // and EXPECT_NEAR is enough for all of them.
    for (int i = 0; i < 4; ++i) m.CValues1D()[i] = TCplx(extremes[i], extremes[3 - i]);
    m.ValuesToText(text, ";", "", "");
    TRix mback;
    mback.TextToValues(text, ";");
    ASSERT_EQ(mback.Rows(), 2);
    ASSERT_TRUE(mback.Complex());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mback.CValues1D()[i].Re, m.CValues1D()[i].Re, std::fabs(m.CValues1D()[i].Re) * 1e-5) << i;
        EXPECT_NEAR(mback.CValues1D()[i].Im, m.CValues1D()[i].Im, std::fabs(m.CValues1D()[i].Im) * 1e-5) << i;
    }
}

// A refused text changes nothing, in either form; a non-zero imaginary part found on a
// later line still makes the whole matrix complex.
TEST(RixText, RefusedTextsLeaveSelfUnchanged) {
    TRix m;
    SetRix(m, 2, 2, {1, 2, 3, 4});
    // The text describes three rows of three columns and fails on its last line. Self must keep
    // its 2 x 2 shape as well as its values, so it may not be resized while lines are still being
    // read.
    ExpectRaises<EKorvaneException>([&] { m.TextToValues("5,6,7\r\n8,9,10\r\n1,x", ","); },
                                    "When reading line number 2 an error occured: 'x' is not a valid floating "
                                    "point value.");
    // The block form takes its two columns from "5,6"; the third value of the next line fails, and
    // the row already read must not show up in Self.
    ExpectRaises<EKorvaneException>([&] { m.StringsToValues(*Lines({"5,6", "7,8,9"}), 0, 2, 0, 0, ","); },
                                    "When reading line number 1 an error occured: k > ARix.Cols-1.");
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 2);
    EXPECT_FALSE(m.Complex());
    EXPECT_EQ(StoredValues(m), Doubles({1, 2, 3, 4}));

    // The second of the two final breaks ends an empty line, which becomes a row of zeros; nothing
    // follows it, so there are three rows.
    m.TextToValues("1,2\r\n3,4i\r\n\r\n", ",");
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(StoredValues(m), Doubles({1, 0, 2, 0, 3, 0, 0, 4, 0, 0, 0, 0}));
}

// A short text of delimiters and line breaks describes a large matrix of zeros; reading
// it needs the memory of the result and no more (measured in a child process, whose
// peak resident size starts at the parent's).
TEST(RixText, ALargeMatrixOfBlankLinesNeedsOnlyItsOwnMemory) {
    const int n = 2000;
    // The first line has n commas, and as the last one opens no column that makes n columns. The n
    // breaks end that line and n - 1 blank ones, so there are n rows: 4000 characters describe 4
    // million elements.
    const std::string text = std::string(n, ',') + std::string(n, '\n');
    const double resultBytes = double(n) * n * sizeof(TSample);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        // ru_maxrss is a peak that does not fall again, so the growth is the difference between a
        // reading before the work and one after it.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        // -1 is what the parent receives when reading throws or when the matrix has the wrong
        // shape, kind or last value; its ASSERT_GE then fails instead of taking the run for a
        // small growth.
        double grown = -1;
        try {
            TRix m;
            m.TextToValues(text, ",");
            getrusage(RUSAGE_SELF, &after);
            // Linux gives ru_maxrss in units of 1024 bytes, hence the factor that turns the growth
            // into bytes.
            if (m.Rows() == n && m.Cols() == n && !m.Complex() && m.Values()[m.Length() - 1] == 0)
                grown = double(after.ru_maxrss - before.ru_maxrss) * 1024;
        } catch (...) {
        }
        const ssize_t written = write(channel[1], &grown, sizeof grown);
        // _exit ends the child here without exit handlers or static destructors. Returning instead
        // would let it run the remaining tests a second time beside the parent.
        _exit(written == sizeof grown ? 0 : 1);
    }
    // The parent must close its own copy of the writing end: if the child dies before it writes,
    // read then returns 0 at once instead of waiting forever.
    close(channel[1]);
    double grown = -1;
    const ssize_t got = read(channel[0], &grown, sizeof grown);
    close(channel[0]);
    int status = 0;
    // The child is collected before the assertions, since a failing ASSERT returns from the test
    // and would leave it behind as a zombie.
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof grown));
    ASSERT_GE(grown, 0) << "the text was not read as a " << n << " x " << n << " matrix of zeros";
    // A second copy of the full matrix held while reading would bring the growth to about twice
    // the result, well over the limit; the remaining half leaves room for smaller buffers.
    EXPECT_LT(grown, 1.5 * resultBytes);
}

// ---------------------------------------------------------------------------------
// The report

TEST(KorvaneReport, PrintsScalarsVectorsAndMatricesInTheFixedLayout) {
    TKorvaneReport report;
    EXPECT_EQ(report.Delimiter(), "\t");
    // There may be fewer names than values: the second value falls back to "Var". The other
    // printers have their own fallbacks, CplxVar, Vec and Rix.
    report.PrintSample(std::vector<TSample>{1, 2}, std::vector<std::string>{"A"});
    EXPECT_EQ(report.DataString(), "A =  1.0000\r\nVar =  2.0000\r\n\r\n");
    // The report keeps adding to one text, so each part of the test clears it before comparing.
    report.Clear();
    report.PrintCplx(std::vector<TCplx>{TCplx(1, -2)}, {});
    EXPECT_EQ(report.DataString(), "CplxVar =  1.0000-2.0000i\r\n\r\n");
    report.Clear();

    TVec v;
    SetVector(v, {1, -2});
    TRix m;
    SetRix(m, 2, 2, {1, -2, 3, 4});
    const TVec* vecs[] = {&v};
    const TRix* rixes[] = {&m};
    report.PrintVec(vecs, std::vector<std::string>{"x"});
    report.PrintRix(rixes, {});
    EXPECT_EQ(report.DataString(),
              "x (2x1) =  \r\n\r\n 1.0000\r\n-2.0000\r\n\r\n\r\n"
              "Rix (2x2) =  \r\n\r\n 1.0000\t-2.0000\r\n 3.0000\t 4.0000\r\n\r\n\r\n");
    report.Clear();

    report.SetDelimiter(";");
    report.SetReFormat("0.0");
    const TKorvane* objects[] = {&m, &v};
    // Print takes vectors and matrices mixed and writes each in its own layout. One blank line
    // follows each object, and one more line break ends the call, which is why the text has two
    // line breaks between M and Vec but three at the end.
    report.Print(objects, std::vector<std::string>{"M"});
    EXPECT_EQ(report.DataString(),
              "M (2x2) =  \r\n\r\n1.0;-2.0\r\n3.0;4.0\r\n\r\nVec (2x1) =  \r\n\r\n1.0\r\n-2.0\r\n\r\n\r\n");
    // Clear empties the text but keeps the delimiter and the formats: the arrays below are still
    // written with "0.0".
    report.Clear();

    report.PrintSampleArray(std::vector<TSample>{1, 2}, "");
    report.PrintCplxArray(std::vector<TCplx>{TCplx(0, 1), TCplx(2, 0)}, "z");
    // Without a name the heading is "Array" with the size; with one it is the name alone.
    // SetReFormat covers real parts, so the imaginary part of (0, 1) still has four decimals.
    EXPECT_EQ(report.DataString(), "Array (1x2)\r\n1.0\r\n2.0\r\n\r\nz\r\n+1.0000i\r\n2.0\r\n\r\n");
    report.Clear();
    report.NewLine();
    report.WriteString(*Lines({"a", "b"}));
    report.WriteLine();
    EXPECT_EQ(report.DataString(), "\r\na\r\nb\r\n\r\n");
}

TEST(KorvaneReport, PrintRefusesOtherObjectsAfterPrintingTheEarlierOnes) {
    TKorvaneReport report("Head\r\n");
    TVec v;
    SetVector(v, {5});
    report.SetReFormat("0");
    // The null pointer stands for an object that is neither a vector nor a matrix. The vector
    // before it is already in the text when the call fails, the one after it is not reached, and
    // the line break that ends a complete call is missing.
    const TKorvane* objects[] = {&v, nullptr, &v};
    ExpectRaises<EKorvaneException>([&] { report.Print(objects, {}); },
                                    "TKorvaneReport.Print: Only TVec and TRix are accepted!");
    EXPECT_EQ(report.DataString(), "Head\r\nVec (1x1) =  \r\n\r\n5\r\n\r\n");
}

TEST(KorvaneReport, SavesToStreamsAndFilesWithAppend) {
    TKorvaneReport report;
    report.PrintSample(std::vector<TSample>{3}, {});
    const std::string body = "Var =  3.0000\r\n\r\n";
    TMemoryStream stream;
    report.SaveToStream(stream);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), body);

    const TTempDir scratch;
    const std::string path = scratch("korvane_report_test.txt");
    {
        // Binary mode here and in the reader below keeps \n and \r\n unchanged, so the file can be
        // compared byte by byte.
        std::ofstream f(path, std::ios::binary);
        f << "earlier\n";
    }
    report.SaveToFile(path, true);
    const auto read = [&path] {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(), "earlier\n" + body);
    // Without the append argument the file is replaced, so "earlier" is gone.
    report.SaveToFile(path);
    EXPECT_EQ(read(), body);
    std::remove(path.c_str());

    // The one global report.
    EXPECT_EQ(&KorvaneReport(), &KorvaneReport());
}

// ---------------------------------------------------------------------------------
// Integer vectors

TEST(VecIntText, IntegerValuesSummary) {
    TFormatSettingsGuard guard;
    TVecInt v;
    v.SetIt({1, 2, 3});
    EXPECT_EQ(v.IntegerValues(), "3x1 (int32) (1, 2, 3)");
    FormatSettings.DecimalSeparator = ',';
    // The element separator follows the decimal separator here too, although integers have no
    // decimals.
    EXPECT_EQ(v.IntegerValues(), "3x1 (int32) (1; 2; 3)");
    FormatSettings.DecimalSeparator = '.';
    TVecInt empty;
    EXPECT_EQ(empty.IntegerValues(), "0x1 (int32) ()");
    v.Size(2, prInt16);
    // SetIt keeps the width chosen by Size, so the summary still says int16.
    v.SetIt({-5, 7});
    EXPECT_EQ(v.IntegerValues(), "2x1 (int16) (-5, 7)");
    v.Size(250, prInt8);
    // prInt8 holds unsigned bytes, so the ramp up to 249 fits without wrapping.
    for (int i = 0; i < 250; ++i) v.SetDefaultArray(i, i);
    std::string expected = "250x1 (byte) (0";
    for (int i = 1; i < 200; ++i) expected += ", " + std::to_string(i);
    EXPECT_EQ(v.IntegerValues(), expected + "...)");
}

TEST(VecIntText, LinesAndText) {
    TVecInt v;
    v.SetIt({1, -2, 3});
    TStringList list;
    v.ValuesToStrings(list, 0, 0, 3);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"1", "-2", "3"}));
    Fill(list, {"a", "b", "c", "d", "e"});
    v.ValuesToStrings(list, 0, 0, 3);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"1", "-2", "3", "d", "e"}));
    // The form without positions adds its three lines after the five already there.
    v.ValuesToStrings(list);
    EXPECT_EQ(list.Count(), 8);
    std::string text = "old";
    v.ValuesToText(text);
    EXPECT_EQ(text, "1\r\n-2\r\n3\r\n");
    v.ValuesToText(text, 1, 1);
    EXPECT_EQ(text, "-2\r\n");
    for (const bool check : {true, false}) {
        v.SetConditionCheck(check);
        // Both calls ask for 2 + 2 > 3 elements and are refused whatever ConditionCheck says, each
        // with its own message.
        ExpectRaises<EKorvaneException>([&] { v.ValuesToStrings(list, 0, 2, 2); }, "Index + Len > fLength");
        ExpectRaises<EKorvaneException>([&] { v.ValuesToText(text, 2, 2); }, "Index + Len > Length");
        ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToText(text, -1, 1); },
                                         "Self params out of range: Index: -1, Len: 1,Length: 3");
        ExpectRaises<EKorvaneRangeError>([&] { v.ValuesToStrings(list, 0, -1, 2); },
                                         "Self params out of range: Index: -1, Len: 2,Length: 3");
    }
    // A Len of 0 or less goes through no element: nothing is written, the text is empty.
    Fill(list, {"a", "b"});
    // Unlike the TVec writers, these accept a negative start when the count is 0 or less, and a
    // Len of -1 does not mean "the rest". ConditionCheck is off at this point, as the loop above
    // left it.
    for (const auto& [index, len] : {std::pair{0, -1}, std::pair{1, -5}, std::pair{-1, 0}, std::pair{-3, -1}}) {
        SCOPED_TRACE(testing::Message() << index << ", " << len);
        v.ValuesToStrings(list, 0, index, len);
        EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"a", "b"}));
        text = "old";
        v.ValuesToText(text, index, len);
        EXPECT_EQ(text, "");
    }
}

TEST(VecIntText, ReadsDecimalLinesSaturatedToTheWidth) {
    TVecInt v;
    v.Size(0, prInt8);
    // The whole form resizes the vector but keeps its width, so values outside 0 to 255 go to the
    // nearest end: 300 becomes 255 and -4 becomes 0.
    v.StringsToValues(*Lines({"300", "-4", "17"}));
    EXPECT_EQ(v.IntPrecision(), prInt8);
    EXPECT_EQ(v.IntegerValues(), "3x1 (byte) (255, 0, 17)");
    v.Size(2, prInt16);
    v.StringsToValues(*Lines({"-40000", "12"}), 0, 0, 2);
    EXPECT_EQ(v.IntegerValues(), "2x1 (int16) (-32768, 12)");
    v.Size(3, prInt32);
    v.SetIt({0, 0, 0});
    v.StringsToValues(*Lines({"x", "-2147483648", "5"}), 1, 1, 2);
    EXPECT_EQ(v.IntegerValues(), "3x1 (int32) (0, -2147483648, 5)");

    const auto fiveptr = Lines({"1", "2", "3", "4", "5"});
    const TStringList& five = *fiveptr;
    // Len < 0 means AList.Count, not AList.Count - ListIndex.
    v.Size(10, prInt32);
    // Len becomes the full count of 5, and 2 + 5 = 7 > 5 is refused. Below, elements 8 to 10 would
    // need 8 + 3 = 11 > 10.
    ExpectRaises<EKorvaneException>([&] { v.StringsToValues(five, 2, 0, -1); }, "ListIndex + Len > AList.Count");
    ExpectRaises<EKorvaneException>([&] { v.StringsToValues(five, 0, 8, 3); }, "(Index + Len) > fLength");
    // A line before the list is the list's own refusal, before any element changes; an
    // element before the data is refused.
    v.SetVal(6);
    ExpectRaises<EListError>([&] { v.StringsToValues(five, -1, 0, 3); }, "List index out of bounds (-1)");
    ExpectRaises<EKorvaneRangeError>([&] { v.StringsToValues(five, 0, -1, 3); },
                                     "Self params out of range: Index: -1, Len: 3,Length: 10");
    EXPECT_EQ(v.IntegerValues(), "10x1 (int32) (6, 6, 6, 6, 6, 6, 6, 6, 6, 6)");
    // With a count of 0 the same negative positions are accepted, as no line and no element is
    // touched.
    v.StringsToValues(five, -1, 0, 0);
    v.StringsToValues(five, 0, -1, 0);
    EXPECT_EQ(v.IntegerValues(), "10x1 (int32) (6, 6, 6, 6, 6, 6, 6, 6, 6, 6)");
    // A failing line leaves the elements converted before it; the whole form has set
    // Length to the line count first.
    v.SetIt({0, 0, 0});
    // Here conversion writes straight into Self, unlike TVec.StringsToValues: 7 is stored before
    // "1.5" fails, and the elements after it keep their zeros.
    ExpectRaises<EConvertError>([&] { v.StringsToValues(*Lines({"7", "1.5", "9"})); },
                                "'1.5' is not a valid integer value");
    EXPECT_EQ(v.IntegerValues(), "3x1 (int32) (7, 0, 0)");
    ExpectRaises<EConvertError>([&] { v.StringsToValues(*Lines({"4", "8", "9", "x"})); },
                                "'x' is not a valid integer value");
    // Four lines made the length 4 although the last one failed. Element 3 is not compared, since
    // no value was converted for it.
    ASSERT_EQ(v.Length(), 4);
    EXPECT_EQ(v.DefaultArray(0), 4);
    EXPECT_EQ(v.DefaultArray(1), 8);
    EXPECT_EQ(v.DefaultArray(2), 9);
    v.SetIt({0, 0, 0});
    ExpectRaises<EConvertError>([&] { v.StringsToValues(*Lines({"5", "x"}), 0, 1, 2); },
                                "'x' is not a valid integer value");
    EXPECT_EQ(v.IntegerValues(), "3x1 (int32) (0, 5, 0)");
}

}  // namespace test_korvane_text
}  // namespace
