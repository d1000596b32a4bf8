// The template stream of a component: golden bytes, round trips, class checks, defaults,
// Assign and template mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "component_test_classes.h"
#include "platform/component_stream.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_component_stream {

namespace {

class ComponentStream : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated many times within one test program and
    // has to allow for that.
    void SetUp() override { RegisterTestClasses(); }
    // A form-like owner with the component under test and the peer its Source names.
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    // The new component belongs to Owner, so tests hold a plain pointer and must not delete it.
    // The name matters: a Source reference is streamed as a name and looked up among the
    // components of the same owner.
    TTestComponent* Make(const std::string& Name) {
        auto* c = new TTestComponent(Owner.get());
        c->SetName(Name);
        return c;
    }
    // Picks the golden string for the sample size of this build, "d" for 8-byte samples and "s"
    // otherwise. Only the full streams need it, as they carry the data vector's samples.
    static std::string Build() { return sizeof(TSample) == 8 ? "d" : "s"; }
    static std::vector<uint8_t> Save(TRixComponent& C) {
        TMemoryStream s;
        C.SaveToStream(s);
        return s.Bytes();
    }
    // Wraps the bytes in a new stream, so each load starts at the first byte and the caller's
    // vector can be used again.
    static void Load(TRixComponent& C, const std::vector<uint8_t>& Bytes) {
        TMemoryStream s(Bytes);
        C.LoadFromStream(s);
    }
};

// The counterpart of SetEverything, with the same values. Peer is the expected Source and may be
// null when the reference cannot be resolved. An ASSERT in here ends only this function, and the
// calling test goes on.
void ExpectEverything(TTestComponent& c, TTestComponent* Peer, bool WithData) {
    EXPECT_EQ(c.Small(), 100);
    EXPECT_EQ(c.Medium(), 1000);
    EXPECT_EQ(c.Large(), 100000);
    EXPECT_FALSE(c.Active());
    EXPECT_TRUE(c.Visible());
    EXPECT_EQ(c.Window(), twHamming);
    EXPECT_EQ(c.Options(), opMean | opLog);
    EXPECT_EQ(c.Gain(), 2.5);
    EXPECT_EQ(c.Precise(), -1.25L);
    EXPECT_EQ(c.Title(), "R\u00e9sum\u00e9");
    EXPECT_EQ(c.Stats().Averaging(), 8);
    if (WithData) {
        // The length must be right before the elements are indexed, hence ASSERT and not EXPECT.
        ASSERT_EQ(c.Data().Length(), 3);
        EXPECT_EQ(c.Data().Values()[0], TSample(1.5));
        EXPECT_EQ(c.Data().Values()[1], TSample(-2));
        EXPECT_EQ(c.Data().Values()[2], TSample(0.25));
    }
    EXPECT_EQ(c.Source(), Peer);
    ASSERT_EQ(c.Items().Count(), 2);
    EXPECT_EQ(c.Item(0).Value(), 3);
    EXPECT_EQ(c.Item(0).Label(), "first");
    EXPECT_EQ(c.Item(1).Value(), -300);
    EXPECT_EQ(c.Item(1).Label(), "");
}

// Saves the same component in full and then as a template. The name must survive the save, and the
// template flag must be off again afterwards.
TEST_F(ComponentStream, WritesTheGoldenBytesOfEveryTag) {
    TTestComponent* peer = Make("Peer");
    TTestComponent* c = Make("Filter1");
    c->SetEverything(peer);
    EXPECT_EQ(Save(*c), GoldenBytes("component_full_" + Build()));
    EXPECT_EQ(c->Name(), "Filter1");
    TMemoryStream s;
    c->SaveTemplateToStream(s);
    EXPECT_EQ(s.Bytes(), GoldenBytes("component_template"));
    EXPECT_FALSE(c->GetBlockAssign());
}

TEST_F(ComponentStream, AFreshComponentWritesOnlyItsDataValues) {
    TTestComponent* c = Make("Fresh");
    TMemoryStream s;
    c->SaveTemplateToStream(s);
    EXPECT_EQ(s.Bytes(), GoldenBytes("component_defaults_template"));
}

TEST_F(ComponentStream, LoadIntoAFreshInstanceReproducesEverythingAndKeepsTheName) {
    // The peer has to exist before the load, under the name the stream carries, or Source would
    // come out null.
    TTestComponent* peer = Make("Peer");
    TTestComponent* target = Make("Target");
    Load(*target, GoldenBytes("component_full_" + Build()));
    ExpectEverything(*target, peer, true);
    EXPECT_EQ(target->Name(), "Target");
    EXPECT_EQ(target->ResetCalls, 1);
    EXPECT_FALSE(target->Loading());
}

TEST_F(ComponentStream, ReadsTheTagsTheWriterNeverUses) {
    TTestComponent* c = Make("C");
    // Source starts out connected, so the null expected below must come from the load and not from
    // the initial value.
    c->SetSource(Make("Peer"));
    Load(*c, GoldenBytes("component_legacy_tags"));
    EXPECT_EQ(c->Title(), "caf\u00e9!");
    EXPECT_EQ(c->Stats().Averaging(), -5);
    EXPECT_EQ(c->Gain(), 7.0);
    EXPECT_EQ(c->Precise(), 0.125L);
    EXPECT_EQ(c->Source(), nullptr);
    EXPECT_EQ(c->Window(), twHanning);
    ASSERT_EQ(c->Items().Count(), 1);
    EXPECT_EQ(c->Item(0).Label(), "x");
}

// Every kind of property that a component in use holds away from its default takes the
// default from a new component's stream, assigned or loaded: integers, Booleans,
// enumerations, sets, 64-bit integers, floats, texts, sub-objects, references,
// collections and the data vector. The component then equals the new one.
TEST_F(ComponentStream, EveryPropertyTakesItsDefaultFromAFreshComponentsStream) {
    TTestComponent* fresh = Make("Fresh");
    TTestComponent* peer = Make("Peer");
    // Each pass takes a new target and moves it away from the defaults, so the second pass cannot
    // profit from what the first one reset.
    for (const bool assign : {true, false}) {
        SCOPED_TRACE(assign ? "assigned" : "loaded");
        TTestComponent* target = Make(assign ? "Assigned" : "Loaded");
        target->SetEverything(peer);
        // SetEverything leaves Total alone, so it is set here, to a value that does not fit in 32
        // bits.
        target->SetTotal(int64_t{1} << 40);
        if (assign)
            target->Assign(*fresh);
        else
            Load(*target, Save(*fresh));
        EXPECT_EQ(target->Small(), 0);
        EXPECT_TRUE(target->Active());
        EXPECT_EQ(target->Window(), twRect);
        EXPECT_EQ(target->Options(), 0u);
        EXPECT_EQ(target->Total(), 0);
        EXPECT_EQ(target->Gain(), 0.0);
        EXPECT_EQ(target->Precise(), 0.0L);
        EXPECT_EQ(target->Title(), "");
        EXPECT_EQ(target->Stats().Averaging(), 1);
        EXPECT_EQ(target->Data().Length(), 0);
        EXPECT_EQ(target->Source(), nullptr);
        EXPECT_EQ(target->Items().Count(), 0);
        // Comparing the streams also covers the properties without a check of their own above,
        // such as Medium, Large and Visible.
        EXPECT_EQ(Save(*target), Save(*fresh));
    }
}

// A reference whose name names no component of the receiver's owner loads as nil, as the
// reset before the body left it; one that names a component connects to it. A reference
// to a component without a name, which no stream carries, stays as it is.
TEST_F(ComponentStream, AReferenceResolvesAmongTheReceiversOwnerOrIsNil) {
    // A second owner, outside the fixture's. The ghost lives here, so its name means nothing among
    // the target's siblings at first.
    TComponent elsewhere(nullptr);
    auto* ghost = new TTestComponent(&elsewhere);
    ghost->SetName("Ghost");
    auto* source = new TTestComponent(&elsewhere);
    source->SetSource(ghost);
    TTestComponent* peer = Make("Peer");
    TTestComponent* target = Make("Target");
    target->SetSource(peer);
    target->Assign(*source);
    // The target pointed at peer before, so null shows that the unresolved name replaced the old
    // reference.
    EXPECT_EQ(target->Source(), nullptr);
    TTestComponent* named = Make("Ghost");
    target->Assign(*source);
    // The same assignment now finds a sibling called Ghost. The target connects to that one and
    // not to the ghost the source points at.
    EXPECT_EQ(target->Source(), named);
    // SetName is deliberately not called here, as the missing name is what keeps this reference in
    // place.
    auto* unnamed = new TTestComponent(Owner.get());
    target->SetSource(unnamed);
    target->Assign(*Make("Fresh"));
    EXPECT_EQ(target->Source(), unnamed);
}

TEST_F(ComponentStream, AssignCopiesNeitherNameNorLinksNorOwner) {
    TTestComponent* peer = Make("Peer");
    TTestComponent* source = Make("Source");
    source->SetEverything(peer);
    source->Reference().Add(*peer);
    // The target has no owner, so a null Owner after the assignment shows that the source's owner
    // was not taken over.
    auto target = std::make_unique<TTestComponent>(nullptr);
    target->SetName("Alone");
    target->Assign(*source);
    EXPECT_EQ(target->Name(), "Alone");
    EXPECT_EQ(source->Name(), "Source");
    EXPECT_EQ(target->Owner(), nullptr);
    EXPECT_EQ(target->Reference().Count(), 0);
    // Without an owner the reference finds no component of that name.
    ExpectEverything(*target, nullptr, true);
}

// Assigned to itself, a component is saved and loaded: everything stays, and the load's
// Reset runs.
TEST_F(ComponentStream, AssignToItselfSavesLoadsAndResets) {
    TTestComponent* peer = Make("Peer");
    TTestComponent* c = Make("C");
    c->SetEverything(peer);
    const std::vector<uint8_t> before = Save(*c);
    c->Assign(*c);
    // SetEverything does not call Reset, so the count of 1 comes from the load inside Assign
    // alone.
    EXPECT_EQ(c->ResetCalls, 1);
    EXPECT_EQ(Save(*c), before);
    ExpectEverything(*c, peer, true);
    EXPECT_EQ(c->Name(), "C");
}

// The two classes share only the TRixComponent ancestor. The message names the source's class
// first and the receiver's second.
TEST_F(ComponentStream, AssignFromAnUnrelatedClassRaisesTheAssignmentError) {
    TTestComponent* c = Make("C");
    auto other = std::make_unique<TOtherComponent>(nullptr);
    try {
        c->Assign(*other);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TOtherComponent to a TTestComponent");
    }
}

TEST_F(ComponentStream, TemplateModeLeavesOutWhatIsStoredOnlyWhenStreamingIsAllowed) {
    TTestComponent* source = Make("Source");
    source->SetEverything(nullptr);
    TTestComponent* target = Make("Target");
    // Two samples against the source's three, so the length alone tells whether the data was
    // copied: it stays 2 after AssignTemplate and becomes 3 after Assign.
    target->Data().SetIt(false, {9, 9});
    target->AssignTemplate(*source);
    EXPECT_EQ(target->Gain(), 2.5);
    EXPECT_EQ(target->Data().Length(), 2);
    EXPECT_FALSE(target->GetBlockAssign());
    EXPECT_FALSE(source->GetBlockAssign());
    target->Assign(*source);
    EXPECT_EQ(target->Data().Length(), 3);
}

TEST_F(ComponentStream, TheTemplateFlagEndsFalseAfterAFailure) {
    TTestComponent* c = Make("C");
    // The header is a 32-bit length of 3, low byte first, followed by the name XYZ, which is not a
    // registered class.
    TMemoryStream bad(std::vector<uint8_t>{3, 0, 0, 0, 'X', 'Y', 'Z'});
    EXPECT_THROW(c->LoadTemplateFromStream(bad), Exception);
    EXPECT_FALSE(c->GetBlockAssign());
    // The second failure comes from an unrelated source. Both sides are checked, since the flag
    // must be off on the source as well as on the receiver.
    auto other = std::make_unique<TOtherComponent>(nullptr);
    EXPECT_THROW(c->AssignTemplate(*other), EConvertError);
    EXPECT_FALSE(c->GetBlockAssign());
    EXPECT_FALSE(other->GetBlockAssign());
}

// The stream names TTestComponent, which is a registered ancestor of the receiver. The opposite
// direction, a descendant's stream into its ancestor, is refused in the mismatch test below.
TEST_F(ComponentStream, AStreamOfARegisteredAncestorLoads) {
    TTestComponent* source = Make("Source");
    source->SetEverything(nullptr);
    auto descendant = std::make_unique<TTestDescendant>(nullptr);
    Load(*descendant, Save(*source));
    EXPECT_EQ(descendant->Large(), 100000);
}

// One refused stream: Label appears in the trace, Header holds the bytes to load, and Message is
// the exact text expected.
struct MismatchCase {
    const char* Label;
    std::vector<uint8_t> Header;
    const char* Message;
};

TEST_F(ComponentStream, ForeignOrUnregisteredClassesRaiseTheMismatchAndChangeNothing) {
    // A complete stream of a descendant, so this case can fail only on the class check and not on
    // a damaged or short body.
    auto descendantBytes = [] {
        auto d = std::make_unique<TTestDescendant>(nullptr);
        TMemoryStream s;
        d->SaveToStream(s);
        return s.Bytes();
    }();
    // The other entries are little more than a length and a name; 15, for example, is the length
    // of TOtherComponent. Four 0xFF bytes read as -1, which yields an empty name and hence the two
    // spaces in that message.
    const std::vector<MismatchCase> cases = {
        {"unrelated", {15, 0, 0, 0, 'T', 'O', 't', 'h', 'e', 'r', 'C', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't'},
         "Data format type missmatch: TOtherComponent <> TTestComponent"},
        {"unregistered", {6, 0, 0, 0, 'T', 'N', 'o', 'b', 'o', 'd'}, "Data format type missmatch: TNobod <> TTestComponent"},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'T', 'P', 'F', '0'}, "Data format type missmatch:  <> TTestComponent"},
        {"descendant into ancestor", descendantBytes, "Data format type missmatch: TTestDescendant <> TTestComponent"},
    };
    for (const MismatchCase& m : cases) {
        SCOPED_TRACE(m.Label);
        // The pointer difference is the index of the case, which gives the names C0 to C3. They
        // stay distinct under the shared owner.
        TTestComponent* c = Make(std::string("C") + std::to_string(&m - cases.data()));
        c->SetEverything(nullptr);
        const std::vector<uint8_t> before = Save(*c);
        try {
            Load(*c, m.Header);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), m.Message);
        }
        EXPECT_EQ(Save(*c), before);
    }
}

TEST_F(ComponentStream, AFailingBodyLeavesTheComponentAsItWas) {
    TTestComponent* peer = Make("Peer");
    TTestComponent* c = Make("C");
    c->SetEverything(peer);
    const std::vector<uint8_t> before = Save(*c);
    // A stream that resets and sets a few properties, then names one that does not exist.
    std::vector<uint8_t> bytes = GoldenBytes("component_defaults_template");
    // Each property is a length byte, the name, a type byte and a value: Small gets 42, then comes
    // the unknown Bogus. The two zeros replace the end markers cut off below.
    const std::vector<uint8_t> tail = {5, 'S', 'm', 'a', 'l', 'l', 2, 42, 5, 'B', 'o', 'g', 'u', 's', 2, 1, 0, 0};
    // Removes 21 bytes: 19 for the last property, with its length byte, the 13 letters of
    // RixDataValues, a type byte and 4 more, and 2 for the end markers. The tail then continues
    // the property list instead of following its end.
    bytes.erase(bytes.end() - 2 - (1 + 13 + 1 + 4), bytes.end());  // drop RixDataValues and the end markers
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    try {
        Load(*c, bytes);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Property Bogus does not exist");
    }
    // Small was 100 before and the stream had already given 42, so equal bytes mean the partial
    // load was undone.
    EXPECT_EQ(Save(*c), before);
    // The stream holds the peer only by name, so the pointer itself is checked too.
    EXPECT_EQ(c->Source(), peer);
    EXPECT_FALSE(c->Loading());
}

TEST_F(ComponentStream, ClassNamesLongerThanTheHeaderHoldsAreRefusedWhenWriting) {
    // A local class that supplies its own ClassInfo, since its name is put together at run time: T
    // and 254 times x, 255 characters in all.
    struct TLongName : public TRixComponent {
        using TRixComponent::TRixComponent;
        const TClassInfo* ClassInfo() const override {
            static const TClassInfo info =
                TClassInfo::Make<TLongName>("T" + std::string(254, 'x'), &TRixComponent::StaticClassInfo(), [](auto&) {});
            return &info;
        }
    };
    auto c = std::make_unique<TLongName>(nullptr);
    TMemoryStream s;
    EXPECT_THROW(c->SaveToStream(s), EWriteError);
    // An empty stream shows that the name is refused before the first byte is written.
    EXPECT_EQ(s.Size(), 0);
}

class ComponentFiles : public ComponentStream {
protected:
    TTempDir Scratch{"wavemire_components"};
    // Refers to the path inside Scratch, so Scratch must stay declared above it: members are
    // initialised in the order of their declaration.
    const std::filesystem::path& Dir = Scratch.Path();
    static std::vector<uint8_t> FileBytes(const std::filesystem::path& P) {
        TMemoryStream m;
        m.LoadFromFile(P.string());
        return m.Bytes();
    }
};

TEST_F(ComponentFiles, ACfgFileIsExactlyOneTemplateStream) {
    TTestComponent* c = Make("C");
    c->SetEverything(Make("Peer"));
    const auto path = (Dir / "filter.cfg").string();
    c->SaveTemplateToFile(path);
    EXPECT_EQ(FileBytes(path), GoldenBytes("component_template"));
    EXPECT_FALSE(c->GetBlockAssign());
    TTestComponent* d = Make("D");
    d->LoadTemplateFromFile(path);
    EXPECT_EQ(d->Large(), 100000);
    // Counts the directory entries. Exactly one means that saving left no other file beside the
    // cfg file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
}

// An exception from either call would fail the test, so a missing file must be passed over
// quietly, in template mode and in full mode.
TEST_F(ComponentFiles, LoadingAMissingFileChangesNothing) {
    TTestComponent* c = Make("C");
    c->SetEverything(nullptr);
    const std::vector<uint8_t> before = Save(*c);
    c->LoadTemplateFromFile((Dir / "missing.cfg").string());
    c->LoadFromFile((Dir / "missing.cfg").string());
    EXPECT_EQ(Save(*c), before);
    EXPECT_FALSE(c->GetBlockAssign());
}

TEST_F(ComponentFiles, AFailedSaveKeepsTheOldFile) {
    TTestComponent* c = Make("C");
    c->SetGain(1);
    const auto path = (Dir / "kept.cfg").string();
    c->SaveToFile(path);
    const std::vector<uint8_t> old = FileBytes(path);
    // An enumeration value without a name cannot be written.
    c->SetWindow(static_cast<TTestWindow>(9));
    // The save fails on the Window value, yet the file must still hold the bytes read before, and
    // the count below shows that no partial file stays behind.
    EXPECT_THROW(c->SaveToFile(path), EWriteError);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace

}  // namespace test_component_stream
}  // namespace
