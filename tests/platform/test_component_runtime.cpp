// The component runtime: ownership and names, the release path, the class registry,
// collections, the extended layout and file replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/class_registry.h"
#include "platform/collection.h"
#include "platform/component.h"
#include "platform/component_stream.h"
#include "platform/file_replace.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_component_runtime {

namespace {

// A component that makes the release path visible: it logs its own release and clears Buddy when
// told that the buddy goes away. Buddy is a plain pointer and owns nothing, so this notice is what
// keeps it from dangling.
class TProbe : public TComponent {
    WAVEMIRE_PUBLISHED(TProbe)
    using TComponent::TComponent;
    // Null means that nothing is logged. The probe does not own the list, which has to outlive it
    // because the last entry is written during release.
    std::vector<std::string>* Log = nullptr;
    TProbe* Buddy = nullptr;
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // The match is by address, so notices about other components leave Buddy alone.
        if (Operation == TOperation::opRemove && AComponent == Buddy) Buddy = nullptr;
    }

protected:
    // Name and Owner are still readable here, and the entry proves it: a named child whose owner
    // is still set logs "release Child (owned)", a root logs no suffix.
    void BeforeDestruction() override {
        if (Log) Log->push_back("release " + Name() + (Owner() ? " (owned)" : ""));
    }
};

// The function-local static is built on the first call, so every caller gets the same info object.
// The empty callback adds no properties to those of the parent class.
const TClassInfo& TProbe::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TProbe>("TProbe", &TComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

TEST(Component, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* a = new TComponent(owner.get());
    a->SetName("Filter1");
    auto* b = new TComponent(owner.get());
    try {
        // Differs from Filter1 in case alone and is refused. The message quotes the name as it was
        // asked for, not the one already taken.
        b->SetName("filter1");
        FAIL() << "no exception";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named filter1 already exists");
    }
    // A leading digit and an inner space are refused, while the leading underscore below is
    // accepted.
    EXPECT_THROW(b->SetName("1st"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("_x2");
    EXPECT_EQ(owner->FindComponent("FILTER1"), a);
    EXPECT_EQ(owner->FindComponent(""), nullptr);
    EXPECT_EQ(owner->ComponentCount(), 2);
    // Two components have the indices 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(owner->Components(2), EListError);
    EXPECT_FALSE(a->Designing());
}

TEST(Component, ReleaseRunsWhileWholeFirstThenTheOwnedComponentsAndTellsTheSiblings) {
    std::vector<std::string> log;
    auto* owner = new TProbe(nullptr);
    owner->SetName("Owner");
    owner->Log = &log;
    auto* child = new TProbe(owner);
    child->SetName("Child");
    child->Log = &log;
    auto* sibling = new TProbe(owner);
    sibling->Buddy = child;
    // Deleting an owned component directly takes it off its owner's list, from 2 to 1, and the
    // sibling hears of it without having asked, since both share an owner.
    delete child;
    EXPECT_EQ(sibling->Buddy, nullptr);
    EXPECT_EQ(owner->ComponentCount(), 1);
    auto* grandchild = new TProbe(sibling);
    grandchild->SetName("Grandchild");
    grandchild->Log = &log;
    // The release goes down two levels, from owner to sibling to grandchild. The sibling has no
    // Log, so it leaves no entry between the owner and the grandchild.
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"release Child (owned)", "release Owner", "release Grandchild (owned)"}));
}

TEST(Component, FreeNotificationTellsAComponentOfAnotherOwnerEitherWay) {
    auto formA = std::make_unique<TComponent>(nullptr);
    auto formB = std::make_unique<TComponent>(nullptr);
    // Released first, the target tells the holder under another owner.
    auto* holder = new TProbe(formA.get());
    auto* target = new TProbe(formB.get());
    holder->Buddy = target;
    // The two probes have different owners, so the holder has to ask for the notice explicitly;
    // siblings in the test above did not.
    holder->FreeNotification(target);
    delete target;
    EXPECT_EQ(holder->Buddy, nullptr);
    // Released first, the holder leaves the target's list: the target's release later
    // reaches nobody (a released holder there would be a use after free).
    target = new TProbe(formB.get());
    holder->Buddy = target;
    holder->FreeNotification(target);
    holder->FreeNotification(target);  // once is enough
    delete holder;
    delete target;
    // A link removed again tells nothing; an owner-less stack object unlinks on destruction.
    auto* kept = new TProbe(formA.get());
    {
        TProbe onStack(nullptr);
        onStack.Buddy = kept;
        // Asked for and withdrawn at once, so that the later release of kept has no reason to
        // reach the stack object.
        onStack.FreeNotification(kept);
        onStack.RemoveFreeNotification(kept);
        kept->Buddy = &onStack;
        // The other direction stays linked: leaving the block destroys onStack, and kept must then
        // have dropped its Buddy.
        kept->FreeNotification(&onStack);
    }
    EXPECT_EQ(kept->Buddy, nullptr);
    // Releases kept after onStack is gone. A link left behind in either direction would make this
    // call touch a destroyed object.
    formA.reset();
}

TEST(ClassRegistry, FindsByNameIgnoringCaseAndRefusesAnotherClassUnderAKnownName) {
    RegisterClass<TProbe>();
    // Registering the same class again is accepted and changes nothing the checks below can see.
    RegisterClass<TProbe>();
    const TRegisteredClass* c = GetRegisteredClass("tprobe");
    ASSERT_NE(c, nullptr);
    // Made without an owner, so the unique_ptr alone is responsible for deleting it.
    std::unique_ptr<TComponent> made(c->Create(nullptr));
    EXPECT_EQ(made->ClassName(), "TProbe");
    EXPECT_TRUE(c->IsInstance(*made));
    TComponent plain(nullptr);
    // A plain TComponent is the parent class of TProbe, not an instance of it. An unknown name
    // answers false as well instead of throwing.
    EXPECT_FALSE(IsInstanceOfRegistered("TProbe", plain));
    EXPECT_FALSE(IsInstanceOfRegistered("TUnknown", *made));
    // The name equals TProbe when case is ignored, but this is a different info object. The clash
    // is refused even though both are made from the same C++ type.
    static const TClassInfo impostor = TClassInfo::Make<TProbe>("TPROBE", nullptr, [](auto&) {});
    EXPECT_THROW(RegisterClass(impostor, nullptr), EFilerError);
}

// A collection item with a single number, enough to tell items apart after they are copied or
// moved.
class TNumberItem : public TCollectionItem {
    WAVEMIRE_PUBLISHED(TNumberItem)
    using TCollectionItem::TCollectionItem;
    int Number = 0;
    void Assign(const TPersistent& Source) override {
        // The cast is to a reference, so a source of another type throws std::bad_cast rather than
        // being skipped.
        Number = dynamic_cast<const TNumberItem&>(Source).Number;
    }
};

const TClassInfo& TNumberItem::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TNumberItem>("TNumberItem", &TCollectionItem::StaticClassInfo(), [](auto&) {});
    return info;
}

TEST(Collection, AddsDeletesAndAssigns) {
    // Counts the change notices a collection sends to itself, so the test can tell one notice for
    // a whole operation from one for each item.
    struct TCounting : public TCollection {
        using TCollection::TCollection;
        int Updates = 0;
        void Update(TCollectionItem*) override { ++Updates; }
    };
    TCounting a(nullptr, TCollection::ItemsOf<TNumberItem>());
    // Add returns the base item type. The downcast holds because the collection was constructed
    // with ItemsOf<TNumberItem>.
    static_cast<TNumberItem*>(a.Add())->Number = 4;
    static_cast<TNumberItem*>(a.Add())->Number = 5;
    EXPECT_EQ(a.Items(1)->Index(), 1);
    // One notice for each Add. Writing Number sends none, since it is a plain field.
    EXPECT_EQ(a.Updates, 2);
    TCounting b(nullptr, TCollection::ItemsOf<TNumberItem>());
    b.Add();
    // Clears the notice from the Add above, so that the count below belongs to Assign alone.
    b.Updates = 0;
    // The item b already had is replaced, not kept: two items remain, not three, and the whole
    // copy sends a single notice.
    b.Assign(a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(static_cast<TNumberItem*>(b.Items(1))->Number, 5);
    EXPECT_EQ(b.Updates, 1);
    b.Delete(0);
    // Deleting index 0 moves the item holding 5 down from index 1. One item is left, so index 3 is
    // out of range.
    EXPECT_EQ(static_cast<TNumberItem*>(b.Items(0))->Number, 5);
    EXPECT_THROW(b.Delete(3), EListError);
}

// A collection whose constructor takes just its owner, since the item class is fixed here. The
// registry can therefore make one from an owner alone.
class TNumbers : public TCollection {
    WAVEMIRE_PUBLISHED(TNumbers)
    explicit TNumbers(TPersistent* AOwner) : TCollection(AOwner, TCollection::ItemsOf<TNumberItem>()) {}
};

const TClassInfo& TNumbers::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TNumbers>("TNumbers", &TCollection::StaticClassInfo(), [](auto&) {});
    return info;
}

// Collections are made for their owner; items have no factory and are found by name;
// all kinds share one name space.
TEST(ClassRegistry, CollectionsAreMadeForTheirOwnerAndItemsAreFoundByName) {
    RegisterCollectionClass<TNumbers>();
    RegisterCollectionItemClass(TNumberItem::StaticClassInfo());
    RegisterCollectionItemClass(TNumberItem::StaticClassInfo());
    const TRegisteredClass* c = GetRegisteredClass("tnumbers");
    ASSERT_NE(c, nullptr);
    // A collection class has no component factory, only the one that takes an owner; exactly one
    // of the two is set for it.
    EXPECT_FALSE(c->Create);
    ASSERT_TRUE(c->CreateCollection);
    // Declared before the collection, so it is destroyed after it and the owner pointer stays
    // valid throughout.
    TComponent owner(nullptr);
    std::unique_ptr<TCollection> made(c->CreateCollection(&owner));
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(made->ClassName(), "TNumbers");
    EXPECT_TRUE(c->IsInstance(*made));
    made->Add();
    const TRegisteredClass* item = GetRegisteredClass("TNUMBERITEM");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Create);
    EXPECT_FALSE(item->CreateCollection);
    EXPECT_TRUE(IsInstanceOfRegistered("TNumberItem", *made->Items(0)));
    EXPECT_FALSE(IsInstanceOfRegistered("TNumbers", *made->Items(0)));
    // A component class under the name of an item class, and below it a collection class under the
    // name of a component class: both must clash, whichever kind registered first.
    static const TClassInfo clash = TClassInfo::Make<TProbe>("TNumberItem", nullptr, [](auto&) {});
    EXPECT_THROW(RegisterClass(clash, nullptr), EFilerError);
    static const TClassInfo clash2 = TClassInfo::Make<TNumbers>("TPROBE", nullptr, [](auto&) {});
    // Registers the name that clash2 needs to collide with, so the test does not depend on another
    // test having run before it.
    RegisterClass<TProbe>();
    EXPECT_THROW(RegisterCollectionClass(clash2, nullptr), EFilerError);
}

// A number and its ten bytes, least significant first: eight bytes of mantissa with an explicit
// integer bit, then two bytes holding the exponent and the sign.
struct ExtendedCase {
    long double Value;
    uint8_t Bytes[10];
};

TEST(ExtendedLayout, MatchesTheTenByteFormat) {
    // For -1.25 the mantissa 1.01 in binary gives the top byte 0xA0, and the exponent 0x3FFF with
    // the sign bit becomes 0xBFFF. The last case is subnormal: 2^-16400 lies 18 places below
    // 2^-16382, so with exponent 0 it sets bit 63 - 18 = 45, which is 0x20 in byte 5.
    const ExtendedCase cases[] = {
        {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {-1.25L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0xFF, 0xBF}},
        {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {std::numeric_limits<long double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {0x1p-16400L, {0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0}},
    };
    for (const ExtendedCase& c : cases) {
        uint8_t bytes[10];
        LongDoubleToExtended(c.Value, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10), std::vector<uint8_t>(c.Bytes, c.Bytes + 10)) << double(c.Value);
        const long double back = ExtendedToLongDouble(c.Bytes);
        EXPECT_EQ(back, c.Value);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(back), std::signbit(c.Value));
    }
    // NaN is unequal even to itself, so it cannot join the table above and is tested for being
    // NaN, not for its bytes.
    uint8_t nan[10];
    LongDoubleToExtended(std::numeric_limits<long double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(ExtendedToLongDouble(nan)));
}

TEST(FileReplace, WritesWholeFilesAndKeepsTheOldOneOnFailure) {
    const TTempDir scratch("wavemire_file_replace");
    const auto& dir = scratch.Path();
    const std::string path = (dir / "state.sav").string();
    SaveFileReplacing(path, [](TStream& S) { S.WriteBuffer("first", 5); });
    // The writer fails after three bytes. The exception has to reach the caller, and the file must
    // still hold "first", not "sec".
    EXPECT_THROW(SaveFileReplacing(path,
                                   [](TStream& S) {
                                       S.WriteBuffer("sec", 3);
                                       throw EWriteError("failed half way");
                                   }),
                 EWriteError);
    TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(std::string(m.Bytes().begin(), m.Bytes().end()), "first");
    // Counts the directory entries: the state file alone, so the failed attempt left no partial
    // file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // The parent directory does not exist, which is reported as a creation error.
    EXPECT_THROW(SaveFileReplacing((dir / "no" / "such.sav").string(), [](TStream&) {}), EFCreateError);
}

}  // namespace

// A 64-bit property: the smallest integer value while it fits 32 bits, vaInt64 beyond.
class TWide : public TComponent {
    WAVEMIRE_PUBLISHED(TWide)
    using TComponent::TComponent;
    int64_t Position() const { return FPosition; }
    void SetPosition(int64_t Value) { FPosition = Value; }
    // Starts at the same -1 that is declared as the default below. The two must agree: a value
    // equal to the default is not written, so a fresh object has to hold it already.
    int64_t FPosition = -1;
};

const TClassInfo& TWide::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TWide>("TWide", &TComponent::StaticClassInfo(), [](auto& p) {
        p.Int64("Position", &TWide::Position, &TWide::SetPosition, -1);
    });
    return info;
}

TEST(ComponentStream, Int64PropertiesKeepEveryBit) {
    // Each tail is the type byte and the value, low byte first. -40000 does not fit 16 bits, so it
    // takes four bytes: 0xFFFF63C0 is stored as C0 63 FF FF. 5000000000 is 0x12A05F200 and needs
    // all eight.
    const std::pair<int64_t, std::vector<uint8_t>> cases[] = {
        {-1, {}},  // the default: left out
        {100, {vaInt8, 100}},
        {-40000, {vaInt32, 0xC0, 0x63, 0xFF, 0xFF}},
        {5000000000LL, {vaInt64, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const auto& [value, tail] : cases) {
        TWide w(nullptr);
        w.SetPosition(value);
        TMemoryStream s;
        TWriter(s).WriteRootComponent(w);
        const std::vector<uint8_t>& b = s.Bytes();
        // The signature, the class name with its length, then a zero length for the empty
        // component name.
        std::vector<uint8_t> want = {'T', 'P', 'F', '0', 5, 'T', 'W', 'i', 'd', 'e', 0};
        if (!tail.empty()) {
            const std::string name = "Position";
            want.push_back(static_cast<uint8_t>(name.size()));
            want.insert(want.end(), name.begin(), name.end());
            want.insert(want.end(), tail.begin(), tail.end());
        }
        // One zero ends the property list, the other the list of child components.
        want.push_back(0);
        want.push_back(0);
        EXPECT_EQ(b, want) << value;
        TWide back(nullptr);
        if (!tail.empty()) back.SetPosition(7);  // the reader sets only what the stream holds
        // Writing left the position at the end, so the stream is rewound before reading.
        s.SetPosition(0);
        TReader(s).ReadRootComponent(back);
        EXPECT_EQ(back.Position(), value);
    }
}

// A single-precision property: vaSingle and its four bytes; 0, its default, left out.
class TNarrow : public TComponent {
    WAVEMIRE_PUBLISHED(TNarrow)
    using TComponent::TComponent;
    double Level() const { return FLevel; }
    // Narrows on the way in, so Level returns exactly what four bytes can hold and a round trip
    // can be compared with ==.
    void SetLevel(double Value) { FLevel = static_cast<float>(Value); }
    float FLevel = 0;
};

const TClassInfo& TNarrow::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TNarrow>("TNarrow", &TComponent::StaticClassInfo(), [](auto& p) {
        p.Single("Level", &TNarrow::Level, &TNarrow::SetLevel);
    });
    return info;
}

TEST(ComponentStream, SinglePropertiesAreFourBytes) {
    const float third = 1.0f / 3;
    uint8_t bytes[4];
    // Copies the float's own bytes, so the expected stream is compared bit for bit without a
    // decimal constant.
    std::memcpy(bytes, &third, 4);
    const std::pair<float, std::vector<uint8_t>> cases[] = {
        {0.0f, {}},
        {third, {vaSingle, bytes[0], bytes[1], bytes[2], bytes[3]}},
    };
    for (const auto& [value, tail] : cases) {
        TNarrow n(nullptr);
        n.SetLevel(value);
        TMemoryStream s;
        TWriter(s).WriteRootComponent(n);
        std::vector<uint8_t> want = {'T', 'P', 'F', '0', 7, 'T', 'N', 'a', 'r', 'r', 'o', 'w', 0};
        if (!tail.empty()) {
            const std::string name = "Level";
            want.push_back(static_cast<uint8_t>(name.size()));
            want.insert(want.end(), name.begin(), name.end());
            want.insert(want.end(), tail.begin(), tail.end());
        }
        want.push_back(0);
        want.push_back(0);
        EXPECT_EQ(s.Bytes(), want) << value;
        TNarrow back(nullptr);
        // For 0 the stream holds no Level, so this 7 must survive the reading; for a third it must
        // be overwritten.
        back.SetLevel(7);
        s.SetPosition(0);
        TReader(s).ReadRootComponent(back);
        EXPECT_EQ(back.Level(), tail.empty() ? 7 : double(value));
    }
}

// Numbers whose setters limit what they are given. Rate ignores a non-positive value,
// Width keeps at least 1; High pulls Low down to itself.
class TLimits : public TComponent {
    WAVEMIRE_PUBLISHED(TLimits)
    using TComponent::TComponent;
    double Rate() const { return FRate; }
    void SetRate(double Value) {
        // Any comparison with NaN is false, so NaN is ignored in the same way as zero and negative
        // values.
        if (Value > 0) FRate = Value;
    }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = std::max(Value, 1); }
    double Low() const { return FLow; }
    void SetLow(double Value) { FLow = Value; }
    double High() const { return FHigh; }
    void SetHigh(double Value) {
        FHigh = Value;
        // SetLow makes no such check, so the order of the calls matters. Low 5 then High 3 ends
        // with both at 3, while High 3 then Low 5 would leave Low at 5.
        FLow = std::min(FLow, Value);
    }
    // The expected results below repeat these starting values for each property a body does not
    // mention.
    double FRate = 1, FLow = 0, FHigh = 10;
    int FWidth = 1;
};

const TClassInfo& TLimits::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TLimits>("TLimits", &TComponent::StaticClassInfo(), [](auto& p) {
        p.Double("Rate", &TLimits::Rate, &TLimits::SetRate);
        p.Integer("Width", &TLimits::Width, &TLimits::SetWidth, 1);
        p.Double("Low", &TLimits::Low, &TLimits::SetLow);
        p.Double("High", &TLimits::High, &TLimits::SetHigh);
    });
    return info;
}

// A body's numbers go through the setters in the order the body gives them, and the
// object keeps what the setters make of them: a value a setter limits or ignores loads
// limited or ignored, a later value may move an earlier one, and the later of two values
// of one property counts.
TEST(ComponentStream, NumbersLoadAsTheirSettersMakeThem) {
    using TValue = std::function<void(TWriter&)>;
    // Builds the stream by hand, because a written object could not supply a rate of 0 or the same
    // property twice.
    const auto body = [](const std::vector<std::pair<std::string, TValue>>& Values) {
        TMemoryStream s;
        // The length is given because the text contains a zero byte: 4 for the signature, 1 for
        // the name length, 7 for the class name and 1 for the empty component name make 13.
        s.WriteBuffer("TPF0\x07TLimits\0", 13);
        TWriter w(s);
        for (const auto& [name, value] : Values) {
            const auto n = static_cast<uint8_t>(name.size());
            s.WriteBuffer(&n, 1);
            s.WriteBuffer(name.data(), n);
            // The writer appends to the same stream, so the value lands directly behind its
            // property name.
            value(w);
        }
        s.WriteBuffer("\0\0", 2);
        return s.Bytes();
    };
    // V is captured by value, since the returned function runs later, when the body is put
    // together.
    const auto dbl = [](double V) { return [V](TWriter& W) { W.WriteDouble(V); }; };
    const auto num = [](int V) { return [V](TWriter& W) { W.WriteInteger(V); }; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* What;
        std::vector<std::pair<std::string, TValue>> Values;
        double Rate, Low, High;
        int Width;
    } cases[] = {
        {"a rate taken", {{"Rate", dbl(2.5)}}, 2.5, 0, 10, 1},
        {"a rate ignored", {{"Rate", dbl(0)}}, 1, 0, 10, 1},
        {"a NaN rate ignored", {{"Rate", dbl(nan)}}, 1, 0, 10, 1},
        {"the later rate", {{"Rate", dbl(-1)}, {"Rate", dbl(4)}}, 4, 0, 10, 1},
        {"a width limited", {{"Width", num(0)}}, 1, 0, 10, 1},
        {"a width taken", {{"Width", num(7)}}, 1, 0, 10, 7},
        {"a low moved by a later high", {{"Low", dbl(5)}, {"High", dbl(3)}}, 1, 3, 3, 1},
        {"a low kept", {{"Low", dbl(2)}, {"High", dbl(3)}}, 1, 2, 3, 1},
    };
    for (const auto& c : cases) {
        // A fresh target for each case, so that no limit or value carries over from the one
        // before.
        TLimits target(nullptr);
        TMemoryStream s(body(c.Values));
        TReader(s).ReadRootComponent(target);
        EXPECT_EQ(target.Rate(), c.Rate) << c.What;
        EXPECT_EQ(target.Width(), c.Width) << c.What;
        EXPECT_EQ(target.Low(), c.Low) << c.What;
        EXPECT_EQ(target.High(), c.High) << c.What;
        // The loading state must have ended by the time the root has been read.
        EXPECT_FALSE(target.Loading()) << c.What;
    }
}

// Two texts: Format declares the text its constructor sets as its default, Note declares
// none.
class TTexts : public TComponent {
    WAVEMIRE_PUBLISHED(TTexts)
    using TComponent::TComponent;
    const std::string& Format() const { return FFormat; }
    void SetFormat(const std::string& Value) { FFormat = Value; }
    const std::string& Note() const { return FNote; }
    void SetNote(const std::string& Value) { FNote = Value; }
    // FFormat starts with the text declared as its default below, so an untouched object writes
    // neither text.
    std::string FFormat = "0.00", FNote;
};

const TClassInfo& TTexts::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTexts>("TTexts", &TComponent::StaticClassInfo(), [](auto& p) {
        p.String("Format", &TTexts::Format, &TTexts::SetFormat, "0.00");
        p.String("Note", &TTexts::Note, &TTexts::SetNote);
    });
    return info;
}

// Before a body is read, a text left out because it held its default goes back to it: the
// declared one, or the empty text.
TEST(ComponentStream, ResetPutsEveryTextBackToItsDefault) {
    // The source stays untouched and so writes no texts, while the target is given others that the
    // stream cannot correct.
    TTexts source(nullptr), target(nullptr);
    target.SetFormat("0.0000");
    target.SetNote("changed");
    TMemoryStream s;
    TWriter(s).WriteRootComponent(source);
    s.SetPosition(0);
    // Has to come before the reading, which sets only what the stream holds. Without it "0.0000"
    // and "changed" would remain in the target.
    ResetPropertiesToDefault(target);
    TReader(s).ReadRootComponent(target);
    EXPECT_EQ(target.Format(), "0.00");
    EXPECT_EQ(target.Note(), "");
}

}  // namespace test_component_runtime
}  // namespace
