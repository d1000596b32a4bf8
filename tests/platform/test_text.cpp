#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/text.h"

namespace {
namespace test_text {

using namespace std::string_literals;

TEST(Text, TheTwoTrimsDifferInWhatTheyCallBlank) {
    const struct {
        std::string text, trimmedControls, trimmedBlanks;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {" \t a b \r\n", "a b", "a b"},
        {"x", "x", "x"},
        // Form feed, vertical tab, NUL and the other control characters end only at the
        // first trim; the blank inside stays for both.
        {"\f\va\x01 b\v\f", "a\x01 b", "\f\va\x01 b\v\f"},
        {"\0 a \0"s, "a", "\0 a \0"s},
        {"\t\x1f", "", "\x1f"},
        // A byte above 127 is text, never blank.
        {" \xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimBlanksAndControls(c.text), c.trimmedControls);
        EXPECT_EQ(TrimBlanks(c.text), c.trimmedBlanks);
    }
}

TEST(Text, AsciiCaseFoldsOnlyAsciiLetters) {
    const struct {
        std::string text, lower, upper;
    } cases[] = {
        {"", "", ""},
        {"MinBrent_09 @[`{", "minbrent_09 @[`{", "MINBRENT_09 @[`{"},
        // UTF-8 and Latin-1 letters keep their bytes.
        {"\xC3\x89t\xC3\xA9 \xC9", "\xC3\x89t\xC3\xA9 \xC9", "\xC3\x89T\xC3\xA9 \xC9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LowerCaseAscii(c.text), c.lower);
        EXPECT_EQ(UpperCaseAscii(c.text), c.upper);
    }
}

TEST(Text, AsciiComparisonsIgnoreLetterCaseOnly) {
    const struct {
        std::string a, b;
        int order;  // sign of CompareTextAscii
    } cases[] = {
        {"", "", 0},
        {"Max", "mAX", 0},
        {"A", "b", -1},
        {"Z", "a_", 1},
        {"ab", "abc", -1},
        // '_' lies between the upper and the lower letters: letters compare as lower case.
        {"_", "A", -1},
        {"\xC3\xA9", "\xC3\x89", 1},
        {"x\xC9", "X\xE9", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const int order = CompareTextAscii(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(SameTextAscii(c.a, c.b), c.order == 0);
        EXPECT_EQ(SameTextAscii(c.b, c.a), c.order == 0);
    }
}

TEST(Text, UpperFoldingComparisonPutsSignsAfterTheLetters) {
    const struct {
        std::string a, b;
        int order;  // sign of CompareTextUpperAscii
    } cases[] = {
        {"", "", 0},
        {"Max", "mAX", 0},
        {"A", "b", -1},
        {"ab", "abc", -1},
        // '_', '[', '\\', ']', '^' and '`' lie between the upper and the lower letters.
        {"_", "A", 1},
        {"a_b", "AB", 1},
        {"[", "z", 1},
        {"`", "Y", 1},
        {"\xC3\xA9", "\xC3\x89", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const int order = CompareTextUpperAscii(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        const int reverse = CompareTextUpperAscii(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
    }
}

TEST(Text, LocaleFormsFollowTheCLocale) {
    // The test programs run in the "C" locale, where the locale forms fold exactly the
    // ASCII letters; the tables of another locale are the C library's business.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    for (const std::string text : {"", "Chart.SVG", "a\xC9z\xE9", "Series_1 @[`{"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LowerCaseLocale(text), LowerCaseAscii(text));
        EXPECT_EQ(UpperCaseLocale(text), UpperCaseAscii(text));
        EXPECT_TRUE(SameTextLocale(text, UpperCaseAscii(text)));
    }
    EXPECT_FALSE(SameTextLocale("ab", "abc"));
    EXPECT_FALSE(SameTextLocale("ab", "ac"));
}

TEST(Text, SameTextLocaleFoldsTheCharactersOfAMultibyteLocale) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(SameTextLocale("\xC3\x89mile", "\xC3\xA9MILE"));    // Émile, éMILE
    EXPECT_TRUE(SameTextLocale("\xCE\xA3\xCE\xB1", "\xCF\x83\xCE\x91"));  // Σα, σΑ
    EXPECT_FALSE(SameTextLocale("\xC3\x89", "E"));
    // Bytes that start no character compare as they are.
    EXPECT_TRUE(SameTextLocale("a\xFF", "A\xFF"));
    EXPECT_FALSE(SameTextLocale("a\xFF", "a\xFE"));
    EXPECT_FALSE(SameTextLocale("\xC3", "\xC3\xA9"));
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace test_text
}  // namespace
