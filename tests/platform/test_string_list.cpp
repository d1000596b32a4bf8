/*
 * Checks a list of text lines and a value type whose copies share one such list. Lines go in
 * singly, as text split at line breaks, as delimited fields or from a file, and the tests read
 * them back by index, by iteration or as joined text. Lookup and sorting ignore letter case while
 * equality does not, and several tests depend on that difference. Many steps build on the list the
 * step before left, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "tests/support/temp_dir.h"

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
    // The last line gets its CR LF too, and the empty line shows as a pair of its own.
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
    // The two indexes lie just outside the only valid one, 0.
    for (const int index : {-1, 1}) {
        try {
            list.SetStrings(index, "b");
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception& e) {
            // The exact type is compared, so a class derived from EListError would fail here.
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

// Copies the lines into a vector, so that a whole list is compared at once and a failure prints
// both sides.
std::vector<std::string> Lines(const TStringList& List) { return {List.begin(), List.end()}; }

TEST(StringList, LooksUpAndOrdersIgnoringCaseButComparesExactly) {
    TStringList list;
    for (const char* s : {"beta", "Alpha", "gamma=3", "ALPHA"}) list.Add(s);
    // "Alpha" at 1 and "ALPHA" at 3 both match, and the first one is reported.
    EXPECT_EQ(list.IndexOf("alpha"), 1);
    EXPECT_EQ(list.IndexOf("delta"), -1);
    EXPECT_EQ(list.IndexOfName("GAMMA"), 2);
    EXPECT_EQ(list.IndexOfName("beta"), -1);  // a line without '=' has no name
    // Sorting comes before Find, because the index Find gives for a missing line is an insertion
    // point, which means something only in a sorted list.
    list.Sort();
    // Lines equal but for case keep their order.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "gamma=3"}));
    int index = -1;
    EXPECT_TRUE(list.Find("BETA", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("b", index));
    EXPECT_EQ(index, 2);  // where "b" would go
    EXPECT_FALSE(list.Find("zz", index));
    // Equal to the count: the line would go after the last one.
    EXPECT_EQ(index, 4);

    TStringList other;
    other.Assign(list);
    EXPECT_TRUE(list.Equals(other));
    // Changes letter case only. The lists now differ, which shows both that equality is exact and
    // that Assign gave the other list lines of its own.
    other.SetStrings(2, "Beta");
    EXPECT_FALSE(list.Equals(other));
}

TEST(StringList, MovesExchangesAndSortsByTheCallersOrder) {
    TStringList list;
    TObject marker;
    list.SetText("a\nb\nc\nd");
    list.SetObjects(1, &marker);
    // The target index counts after the line is taken out: a, c, d remain, and b goes in at 3. Its
    // object travels with it.
    list.Move(1, 3);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(list.IndexOfObject(&marker), 3);
    // The exchange gives b, c, d, a. Inserting at 4, the count, appends, and z then pushes every
    // line up by one.
    list.Exchange(0, 3);
    list.Insert(4, "e");
    list.InsertObject(0, "z", &marker);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"z", "b", "c", "d", "a", "e"}));
    // The list holds six lines, so 6 would still append and 7 is the first index refused.
    EXPECT_THROW(list.Insert(7, "x"), EListError);
    TStringList twice;
    twice.SetText("p\nq");
    // The list is its own source here: a loop that read the growing count afresh would never end.
    // Each original line is added once.
    twice.AddStrings(twice);
    EXPECT_EQ(Lines(twice), (std::vector<std::string>{"p", "q", "p", "q"}));
    // Longest line first; the comparison reads the lines by index while they move.
    list.SetText("ccc\na\ndddd\nbb\neeeee\n");
    // A positive result puts line j first: for "ccc" and "dddd" it is 4 - 3 = 1, so "dddd" moves
    // ahead.
    list.CustomSort([](const TStringList& l, int i, int j) {
        return int(l.Strings(j).size()) - int(l.Strings(i).size());
    });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"eeeee", "dddd", "ccc", "bb", "a"}));
}

TEST(StringList, SplitsDelimitedTextAtDelimitersAndBlanksOutsideQuotes) {
    const struct {
        const char* text;
        char delimiter;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"  a b\tc ", ',', {"a", "b", "c"}},
        {"\"a b\",\"say \"\"hi\"\"\" ,d", ',', {"a b", "say \"hi\"", "d"}},
        {"1.5;2;", ';', {"1.5", "2", ""}},
        {"\"open ended", ',', {"open ended"}},
        {"", ',', {}},
    };
    // A delimiter at the end opens one more, empty field, while a blank at the end does not.
    // Blanks beside a delimiter add no field, a doubled quote inside quotes stands for one, and an
    // unclosed quote runs to the end of the text.
    for (const auto& c : cases) {
        TStringList list;
        list.SetDelimiter(c.delimiter);
        list.SetDelimitedText(c.text);
        EXPECT_EQ(Lines(list), c.fields) << c.text;
    }
}

TEST(StringList, LoadsTextInTheEncodingItsBytesShow) {
    const std::string euro = "\xE2\x82\xAC";  // U+20AC in UTF-8
    // The UTF-16 rows state their byte length, because a string built from the bare literal would
    // stop at the first NUL.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xEF\xBB\xBFx" + euro + "\r\ny", {"x" + euro, "y"}},   // UTF-8 with its mark
        {std::string("\xFF\xFE" "a\0\xAC\x20\n\0", 8), {"a" + euro}},  // UTF-16 LE
        {std::string("\xFE\xFF\0b\x20\xAC", 6), {"b" + euro}},        // UTF-16 BE
        {"caf\xC3\xA9", {"caf\xC3\xA9"}},                           // valid UTF-8
        {"caf\xE9\r\n\x80", {"caf\xC3\xA9", euro}},                 // code page 1252
    };
    TTempDir dir;
    for (const auto& c : cases) {
        {
            // The block closes the file before the list loads it.
            TFileStream f(dir("lines.txt"), fmCreate);
            f.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        }
        TStringList list;
        list.LoadFromFile(dir("lines.txt"));
        EXPECT_EQ(Lines(list), c.lines);
        // The saved bytes are not examined, only that loading them gives the same lines again,
        // whichever encoding the first file had.
        list.SaveToFile(dir("again.txt"));
        TStringList again;
        again.LoadFromFile(dir("again.txt"));
        EXPECT_TRUE(again.Equals(list));
    }
}

TEST(StringListValue, CopiesShareOneListMadeOnFirstUse) {
    StringList a;
    EXPECT_EQ(a.Count(), 0);
    // One reference: so far only this value holds the list.
    EXPECT_EQ(a.Data().RefCount(), 1);
    a.Add("first");
    {
        // The copy adds a reference and not a second list, so the line added through b appears in
        // a. When b goes out of scope the count falls back to 1.
        StringList b = a;
        EXPECT_EQ(a.Data().RefCount(), 2);
        EXPECT_EQ(b.Strings(0), "first");
        b.Add("second");
    }
    EXPECT_EQ(a.Data().RefCount(), 1);
    EXPECT_EQ(a.Text(), "first\r\nsecond\r\n");
    // The caller owns this buffer, and the unique_ptr frees it.
    const std::unique_ptr<char[]> text = a.GetText();
    EXPECT_STREQ(text.get(), "first\r\nsecond\r\n");
    EXPECT_EQ(static_cast<std::string>(a), "first\r\nsecond\r\n");
    std::vector<std::string> seen;
    for (const std::string& s : a) seen.push_back(s);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(StringListValue, ComparesWithListsAndValuesInEitherOrder) {
    StringList fresh;
    const TStringList empty;
    // A value that has not been used yet equals an empty list.
    EXPECT_TRUE(fresh == empty);
    EXPECT_TRUE(empty == fresh);
    StringList a, b;
    a.SetText("x\ny");
    b.Add("x");
    b.Add("y");
    EXPECT_FALSE(a != b);
    // The reference reaches the list that b holds and not a copy, so the change made through it
    // shows when a and b are compared.
    TStringList& plain = b;
    plain.SetStrings(1, "Y");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(plain != a);
}

}  // namespace test_string_list
}  // namespace
