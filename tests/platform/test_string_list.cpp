#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/exceptions.h"
#include "platform/string_list.h"

namespace {
namespace test_string_list {

TEST(StringList, AddsLinesAndJoinsThemWithCrLf) {
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(list.Add("MinBrent"), 0);
    EXPECT_EQ(list.Add(""), 1);
    EXPECT_EQ(list.Add("0002\t1.5"), 2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(2), "0002\t1.5");
    EXPECT_EQ(list.Text(), "MinBrent\r\n\r\n0002\t1.5\r\n");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, ReplacesLinesAndSplitsTextAtEveryLineBreak) {
    TStringList list;
    list.SetText("1;2\r\n3;4\r\n");
    ASSERT_EQ(list.Count(), 2);
    list.SetStrings(1, "x");
    EXPECT_EQ(list.Text(), "1;2\r\nx\r\n");
    // CR LF, a lone CR and a lone LF are one break each; two breaks in a row give an
    // empty line; a final break starts no line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb\n", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        list.SetText(c.text);
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(StringList, RefusesIndexesOutsideTheList) {
    TStringList list;
    list.Add("a");
    for (const int index : {-1, 1}) {
        try {
            list.SetStrings(index, "b");
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(typeid(e), typeid(EListError));
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
        try {
            (void)list.Strings(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(typeid(e), typeid(EListError));
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

}  // namespace test_string_list
}  // namespace
