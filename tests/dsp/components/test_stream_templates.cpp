// Named template sets: the named-block list, selection, copies, deletion, the set's
// stream and file, and a set inside a component stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "component_test_classes.h"
#include "numeric/core/errors.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_stream_templates {

namespace {

using Ints = std::vector<int32_t>;

// The size adds up as 4 bytes of text length, 6 bytes of names text, then 4 + 3 for the first
// block and 4 + 0 for the second, which is 21. An empty block still writes its size.
TEST(StringStreamList, TwoOneLetterNamesWithBlocksOfThreeAndNoBytesMake21Bytes) {
    TStringStreamList list;
    list.Add("A");
    list.Add("B");
    list.Streams(0).WriteBuffer("xyz", 3);
    TMemoryStream out;
    list.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), GoldenBytes("string_stream_list"));
    EXPECT_EQ(out.Size(), 21);

    // The receiver starts with an entry of its own, so a count of 2 after loading shows that
    // loading replaces the list and does not append to it.
    TStringStreamList back;
    back.Add("old");
    // Writing left the position at the end, so without this the load would find no bytes to read.
    out.SetPosition(0);
    back.LoadFromStream(out);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Strings(1), "B");
    EXPECT_EQ(back.Streams(0).Size(), 3);
    EXPECT_EQ(back.Streams(1).Size(), 0);
    // The lookup ignores case: the stored name is "B".
    EXPECT_EQ(back.IndexOf("b"), 1);
}

// Loading must be all or nothing. Each case overwrites one four-byte length, least significant
// byte first, and expects the list to keep what it had. The offsets follow from the 21-byte
// layout: text length at 0, first block size at 4 + 6 = 10, second at 10 + 4 + 3 = 17.
TEST(StringStreamList, LengthsBeyondTheBytesLeftFailAndChangeNothing) {
    const std::vector<uint8_t> good = GoldenBytes("string_stream_list");
    struct Case {
        const char* Label;
        size_t Offset;
        std::vector<uint8_t> Value;
    };
    const std::vector<Case> cases = {
        {"text length inflated", 0, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"text length negative", 0, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"block size inflated", 10, {0x00, 0x00, 0x00, 0x40}},
        {"block size negative", 17, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<uint8_t> bytes = good;
        std::copy(c.Value.begin(), c.Value.end(), bytes.begin() + static_cast<long>(c.Offset));
        TStringStreamList list;
        list.Add("kept");
        TMemoryStream in(bytes);
        EXPECT_THROW(list.LoadFromStream(in), EReadError);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Strings(0), "kept");
    }
    // Cuts the stream at every length from 0 to 20. The complete stream is left out because it
    // loads.
    for (size_t n = 0; n < good.size(); ++n) {
        TStringStreamList list;
        TMemoryStream in(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW(list.LoadFromStream(in), EReadError) << n << " bytes";
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(StringStreamList, AppendsAndAssigns) {
    TStringStreamList a;
    a.Add("one");
    a.Streams(0).WriteBuffer("12", 2);
    // The list is source and target at once. It must append only the entries it had at the start,
    // since a loop that followed the growing count would not end.
    a.AppendFromList(a);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Streams(1).Bytes(), a.Streams(0).Bytes());
    TStringList names;
    names.Add("x");
    TStringStreamList b;
    // A plain string list has no blocks, so each name taken from it gets an empty one.
    b.Assign(names);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(b.Streams(0).Size(), 0);
    b.Assign(a);
    EXPECT_EQ(b.Count(), 2);
    b.Delete(0);
    EXPECT_EQ(b.Strings(0), "one");
    EXPECT_THROW(b.Delete(5), EListError);
}

// Set is a reference into Holder, so Holder has to be declared first: members are initialised in
// the order of declaration.
class Templates : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    std::unique_ptr<TTemplateHolder> Holder = std::make_unique<TTemplateHolder>(nullptr);
    TIntegerTemplates& Set = Holder->Bands();
};

// Selecting a template stores the working list into the one being left and then loads the new one.
// That is why {1, 2} comes back with index 0 although it was only ever written through Values().
// Names are matched without regard to case, and an unknown name leaves the selection alone.
TEST_F(Templates, AddingAThenBSelectsBAndKeepsAsWorkingList) {
    Set.AddTemplate("A");
    Set.Values() = {1, 2};
    Set.AddTemplate("B");
    EXPECT_EQ(Set.Templates().Count(), 2);
    EXPECT_EQ(Set.TemplateIndex(), 1);
    EXPECT_EQ(Set.TemplateName(), "B");
    EXPECT_TRUE(Set.Values().empty());
    Set.SetTemplateIndex(0);
    EXPECT_EQ(Set.Values(), (Ints{1, 2}));
    Set.SetTemplateName("b");
    EXPECT_EQ(Set.TemplateIndex(), 1);
    Set.SetTemplateName("nothing");
    EXPECT_EQ(Set.TemplateIndex(), 1);
}

// The copy starts from the working list {5}, which had not been stored by a change of selection
// yet. Switching away and back then shows that the 6 went into the copy only.
TEST_F(Templates, ACopiedTemplateIsIndependentOfItsOrigin) {
    Set.AddTemplate("A");
    Set.Values() = {5};
    Set.AddCopyTemplate("A copy");
    EXPECT_EQ(Set.TemplateIndex(), 1);
    EXPECT_EQ(Set.Values(), (Ints{5}));
    Set.Values().push_back(6);
    Set.SetTemplateIndex(0);
    EXPECT_EQ(Set.Values(), (Ints{5}));
    Set.SetTemplateIndex(1);
    EXPECT_EQ(Set.Values(), (Ints{5, 6}));
}

// The index is kept as given and not clamped, and the name is empty as long as it points at
// nothing. Leaving C still stores its list, so {3} returns when 2 is selected again.
TEST_F(Templates, AnIndexOutsideTheListClearsTheWorkingListAndIsKept) {
    for (const char* name : {"A", "B", "C"}) Set.AddTemplate(name);
    Set.Values() = {3};
    Set.SetTemplateIndex(7);
    EXPECT_EQ(Set.TemplateIndex(), 7);
    EXPECT_TRUE(Set.Values().empty());
    EXPECT_EQ(Set.TemplateName(), "");
    Set.SetTemplateIndex(2);
    EXPECT_EQ(Set.Values(), (Ints{3}));
}

// The selection does not move to a neighbour: the index becomes -1 and the working list is emptied
// with the template it belonged to.
TEST_F(Templates, DeletingTheSelectedLeavesNoSelection) {
    Set.AddTemplate("A");
    Set.AddTemplate("B");
    Set.Values() = {4};
    Set.Delete(1);
    EXPECT_EQ(Set.TemplateIndex(), -1);
    EXPECT_TRUE(Set.Values().empty());
    EXPECT_EQ(Set.Templates().Count(), 1);
    Set.Clear();
    EXPECT_EQ(Set.Templates().Count(), 0);
}

// Leaves "high" selected with {7, 8, 9} in the working list only, as no later change of selection
// has stored it. Tests that save or assign the set afterwards therefore depend on that list being
// included.
void FillLowHigh(TIntegerTemplates& Set) {
    Set.AddTemplate("low");
    Set.Values() = {1, 2};
    Set.AddTemplate("high");
    Set.Values() = {7, 8, 9};
}

// The selected index travels in the stream, so the receiver has "high" active at once without
// selecting it.
TEST_F(Templates, TheSetStreamMatchesTheGoldenBytesAndLoadsBack) {
    FillLowHigh(Set);
    TMemoryStream s;
    Set.SaveToStream(s);
    EXPECT_EQ(s.Bytes(), GoldenBytes("stream_templates"));
    auto other = std::make_unique<TTemplateHolder>(nullptr);
    s.SetPosition(0);
    other->Bands().LoadFromStream(s);
    EXPECT_EQ(other->Bands().TemplateIndex(), 1);
    EXPECT_EQ(other->Bands().Values(), (Ints{7, 8, 9}));
    other->Bands().SetTemplateIndex(0);
    EXPECT_EQ(other->Bands().Values(), (Ints{1, 2}));
}

// The set deselects first (storing its working list), then refuses the other class.
TEST_F(Templates, AnotherOwnerClassRaisesTheMismatchBeforeAnythingButTheDeselection) {
    FillLowHigh(Set);
    TMemoryStream s;
    Set.SaveToStream(s);
    auto stranger = std::make_unique<TTestComponent>(nullptr);
    // This set belongs to a TTestComponent, while the stream was written by a set owned by a
    // TTemplateHolder. The message names the stream's class first and the receiver's second.
    TIntegerTemplates foreign(stranger.get());
    foreign.AddTemplate("mine");
    foreign.Values() = {42};
    s.SetPosition(0);
    try {
        foreign.LoadFromStream(s);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Data format type missmatch: TTemplateHolder <> TTestComponent");
    }
    EXPECT_EQ(foreign.TemplateIndex(), -1);
    EXPECT_TRUE(foreign.Values().empty());
    ASSERT_EQ(foreign.Templates().Count(), 1);
    // The deselection stored {42} into "mine" before the load was refused, so selecting it again
    // brings the values back.
    foreign.SetTemplateIndex(0);
    EXPECT_EQ(foreign.Values(), (Ints{42}));
}

// A damaged stream leaves nothing selected and the templates as they were.
TEST_F(Templates, ADamagedSetStreamLeavesTheTemplates) {
    FillLowHigh(Set);
    TMemoryStream s;
    Set.SaveToStream(s);
    const std::vector<uint8_t> good = s.Bytes();
    // Every proper prefix of the stream is tried, each on a fresh receiver, so no failed load can
    // influence the next one.
    for (size_t n = 0; n < good.size(); ++n) {
        auto other = std::make_unique<TTemplateHolder>(nullptr);
        other->Bands().AddTemplate("kept");
        other->Bands().Values() = {11};
        TMemoryStream in(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW(other->Bands().LoadFromStream(in), Exception) << n << " bytes";
        EXPECT_EQ(other->Bands().TemplateIndex(), -1) << n << " bytes";
        ASSERT_EQ(other->Bands().Templates().Count(), 1) << n << " bytes";
        // The failed load left index -1, so this reads the values back from the stored template
        // and not from a leftover working list.
        other->Bands().SetTemplateName("kept");
        EXPECT_EQ(other->Bands().Values(), (Ints{11})) << n << " bytes";
    }
}

TEST_F(Templates, ASetInsideAComponentStreamRoundTripsWithItsSelection) {
    FillLowHigh(Set);
    TMemoryStream s;
    Holder->SaveToStream(s);
    EXPECT_EQ(s.Bytes(), GoldenBytes("template_holder"));
    auto other = std::make_unique<TTemplateHolder>(nullptr);
    // Old content in the receiver must vanish: the count after loading is 2, not 3.
    other->Bands().AddTemplate("stale");
    other->Bands().Values() = {99};
    s.SetPosition(0);
    other->LoadFromStream(s);
    EXPECT_EQ(other->Bands().Templates().Count(), 2);
    EXPECT_EQ(other->Bands().TemplateName(), "high");
    EXPECT_EQ(other->Bands().Values(), (Ints{7, 8, 9}));
    // A set without templates empties the receiver's set.
    auto empty = std::make_unique<TTemplateHolder>(nullptr);
    other->Assign(*empty);
    EXPECT_EQ(other->Bands().Templates().Count(), 0);
    EXPECT_EQ(other->Bands().TemplateIndex(), -1);
}

// The 10 is added after the last change of selection and so exists only in the working list; the
// copy must contain it all the same.
TEST_F(Templates, AssignTakesTheSourcesCurrentWorkingList) {
    FillLowHigh(Set);
    Set.Values().push_back(10);
    auto other = std::make_unique<TTemplateHolder>(nullptr);
    other->Bands().Assign(Set);
    EXPECT_EQ(other->Bands().TemplateIndex(), 1);
    EXPECT_EQ(other->Bands().Values(), (Ints{7, 8, 9, 10}));
}

TEST_F(Templates, FilesReplaceTheOldOneAndAMissingFileRaises) {
    const TTempDir scratch("wavemire_template_files");
    const auto& dir = scratch.Path();
    const auto path = (dir / "bands.tpl").string();
    FillLowHigh(Set);
    Set.SaveToFile(path);
    // Reads the file as raw bytes, which shows that it holds exactly the set's stream and nothing
    // more.
    TMemoryStream file;
    file.LoadFromFile(path);
    EXPECT_EQ(file.Bytes(), GoldenBytes("stream_templates"));
    auto other = std::make_unique<TTemplateHolder>(nullptr);
    other->Bands().LoadFromFile(path);
    EXPECT_EQ(other->Bands().Values(), (Ints{7, 8, 9}));
    EXPECT_THROW(other->Bands().LoadFromFile((dir / "missing.tpl").string()), EFOpenError);
}

// The moved entry is taken out and put in at its final position, and those between shift by one.
// For 0 to 3, entries 1, 2 and 3 each move down and entry 0 lands at index 3, giving 1, 2, 3, 0,
// 4.
TEST(StreamedList, MoveShiftsTheEntriesBetween) {
    struct Case {
        int from, to;
        std::vector<int> order;  // the entries by their first position afterwards
    };
    const Case cases[] = {{0, 3, {1, 2, 3, 0, 4}}, {4, 1, {0, 4, 1, 2, 3}}, {2, 2, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        TStreamedList list;
        std::vector<const TObject*> entries;
        // Add takes ownership and returns the index; the raw pointers kept here only serve to
        // recognise the entries after the move.
        for (int i = 0; i < 5; ++i) entries.push_back(list.Items(list.Add(std::make_unique<TObject>())));
        list.Move(c.from, c.to);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Items(i), entries[static_cast<size_t>(c.order[i])]) << i;
    }
    TStreamedList list;
    list.Add(std::make_unique<TObject>());
    // With a single entry, 0 is the only valid position, so 1 is refused as a target as well.
    EXPECT_THROW(list.Move(0, 1), EListError);
    EXPECT_THROW(list.Move(-1, 0), EListError);
}

}  // namespace

}  // namespace test_stream_templates
}  // namespace
