// Vectors and matrices held by a component: the component stream writes their published
// values (always, as none declares a default; the caption when not empty) ahead of their
// values block, and a stored matrix loads into one of another shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/component.h"
#include "platform/component_stream.h"
#include "platform/published.h"
#include "platform/streams.h"

namespace {
namespace test_published_containers {

// Sends a component holding one vector and one matrix through the component stream and back. The
// class info publishes both members through accessors that return references, so writing reads the
// live containers and reading fills them in place. Saved and Load turn a holder into raw bytes and
// back. The tests look for length-prefixed names in those bytes, compare a reloaded holder with
// its source, and cut a values-only stream out of a full one.
class THolder : public TComponent {
    WAVEMIRE_PUBLISHED(THolder)
    explicit THolder(TComponent* AOwner) : TComponent(AOwner) {}
    TVec& Vec() { return FVec; }
    TRix& Rix() { return FRix; }

private:
    TVec FVec;
    TRix FRix;
};

const TClassInfo& THolder::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<THolder>(
        "THolder", &TComponent::StaticClassInfo(), [](TPropertyBuilder<THolder>& p) {
            p.Object("Vec", &THolder::Vec);
            p.Object("Rix", &THolder::Rix);
        });
    return info;
}

std::string Saved(THolder& H) {
    TMemoryStream stream;
    TWriter(stream).WriteRootComponent(H);
    // Copying by iterator keeps embedded zero bytes, and a std::string lets the tests search the
    // stream with find.
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

void Load(THolder& H, const std::string& Bytes) {
    TMemoryStream stream(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
    TReader(stream).ReadRootComponent(H);
}

// The names of the properties in the order the stream holds them.
std::vector<std::string> NamesInOrder(const std::string& Bytes, const std::vector<std::string>& Names) {
    std::vector<std::string> found;
    size_t from = 0;
    for (const std::string& name : Names) {
        // Names are stored behind a length byte, so Vec.Tag is searched as the byte 7 followed by
        // its text. A name not found after the current position is skipped without moving it, so a
        // misplaced name drops out of the result just as an absent one does.
        const size_t at = Bytes.find(char(name.size()) + name, from);
        if (at == std::string::npos) continue;
        found.push_back(name);
        from = at + 1;
    }
    return found;
}

TEST(PublishedContainers, EveryValueIsWrittenInDeclarationOrderBeforeTheValues) {
    const std::vector<std::string> expected = {
        "Vec.Length",          "Vec.ConditionCheck", "Vec.Caption",         "Vec.Tag",
        "Vec.DataValues",      "Rix.Length",         "Rix.ConditionCheck",  "Rix.Caption",
        "Rix.Tag",             "Rix.AutoRixType",    "Rix.Balance",         "Rix.Cols",
        "Rix.ConditionNumber", "Rix.RefineSolution", "Rix.Rows",            "Rix.LeadingCols",
        "Rix.SuperDiag",       "Rix.SubDiag",        "Rix.TriangleForm",    "Rix.TriangleUnit",
        "Rix.DataValues"};
    THolder fresh(nullptr);
    std::vector<std::string> withoutCaptions = expected;
    // Both captions of a fresh holder are empty and so not written; their two names leave the
    // expected list.
    std::erase_if(withoutCaptions, [](const std::string& n) { return n.ends_with("Caption"); });
    const std::string bytes = Saved(fresh);
    EXPECT_EQ(NamesInOrder(bytes, expected), withoutCaptions);
    // A fresh vector's values travel also when they are the constructor's.
    EXPECT_NE(bytes.find(std::string("\x0aVec.Length") + char(vaInt8) + char(0)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x12Vec.ConditionCheck") + char(vaTrue)), std::string::npos);
    // An enumerated value is stored as its identifier: a type byte, the length 6, then the text.
    // The literal is split after \x06 because a hex escape swallows the hex digits that follow it,
    // and the b of btFull is one.
    EXPECT_NE(bytes.find(std::string("\x0bRix.Balance") + char(vaIdent) + "\x06" "btFull"), std::string::npos);

    THolder named(nullptr);
    named.Vec().SetCaption("v");
    named.Rix().SetCaption("m");
    EXPECT_EQ(NamesInOrder(Saved(named), expected), expected);
}

// A stored matrix loads into a matrix of any shape, and its settings come with it.
TEST(PublishedContainers, StoredMatrixAndVectorLoadIntoOtherShapes) {
    THolder source(nullptr);
    source.Vec().SetIt(false, {1, 2, 3, 4});
    source.Vec().SetTag(-3);
    source.Vec().SetConditionCheck(false);
    source.Rix().SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    source.Rix().SetCaption("shape");
    // 70000 does not fit in 16 bits, so a Tag cut to a narrower integer would show.
    source.Rix().SetTag(70000);
    source.Rix().SetBalance(btScale);
    source.Rix().SetConditionNumber(cnNormInf);
    source.Rix().SetTriangleForm(tfLower);
    source.Rix().SetTriangleUnit(true);
    source.Rix().SetAutoRixType(true);
    source.Rix().SetRefineSolution(true);
    source.Rix().SetSuperDiag(2);
    source.Rix().SetSubDiag(1);
    const std::string bytes = Saved(source);

    // With four columns these are a matrix without elements, one with the stored row count but
    // another width, and one larger than the stored 2 x 3.
    for (const int rows : {0, 2, 5}) {
        THolder target(nullptr);
        target.Rix().Size(rows, 4);
        target.Vec().Size(9);
        ASSERT_NO_THROW(Load(target, bytes)) << rows;
        const TRix& m = target.Rix();
        ASSERT_EQ(m.Rows(), 2);
        ASSERT_EQ(m.Cols(), 3);
        EXPECT_EQ(m.Values(1, 2), 6);
        EXPECT_EQ(m.Caption(), "shape");
        EXPECT_EQ(m.Tag(), 70000);
        EXPECT_EQ(m.Balance(), btScale);
        EXPECT_EQ(m.ConditionNumber(), cnNormInf);
        EXPECT_EQ(m.TriangleForm(), tfLower);
        EXPECT_TRUE(m.TriangleUnit());
        EXPECT_TRUE(m.AutoRixType());
        EXPECT_TRUE(m.RefineSolution());
        EXPECT_EQ(m.SuperDiag(), 2);
        EXPECT_EQ(m.SubDiag(), 1);
        ASSERT_EQ(target.Vec().Length(), 4);
        EXPECT_EQ(target.Vec()[3], 4);
        EXPECT_EQ(target.Vec().Tag(), -3);
        EXPECT_FALSE(target.Vec().ConditionCheck());
        // Saving the target again covers published properties that have no check of their own
        // above.
        EXPECT_EQ(Saved(target), bytes) << rows;
    }
}

// Streams written before the containers published their values hold only the values
// block; they load as before.
TEST(PublishedContainers, StreamsWithOnlyTheValuesBlockLoad) {
    THolder source(nullptr);
    source.Vec().SetIt(false, {5, 6});
    source.Rix().SetIt(1, 2, false, {7, 8});
    // Rebuild the old form from the values blocks the current writer makes.
    const std::string full = Saved(source);
    const auto block = [&](const std::string& Name) {
        const std::string key = char(Name.size()) + Name;
        const size_t at = full.find(key);
        // Skips the length byte, the name and one type byte to reach the 32-bit count. The
        // position need not be aligned, hence the memcpy. The block returned is name, type byte,
        // count and count bytes of payload.
        size_t p = at + key.size() + 1;
        uint32_t count = 0;
        std::memcpy(&count, full.data() + p, 4);
        return full.substr(at, key.size() + 1 + 4 + count);
    };
    // Keeps the stream up to the signature, then its 4 bytes, the length byte and 7 letters of
    // THolder, and one byte for the empty component name.
    std::string old = full.substr(0, full.find("TPF0") + 4 + 1 + 7 + 1);
    old += block("Vec.DataValues") + block("Rix.DataValues");
    // The first null ends the property list, the second the list of child components.
    old += std::string(2, char(vaNull));
    THolder target(nullptr);
    target.Rix().Size(3, 3);
    ASSERT_NO_THROW(Load(target, old));
    EXPECT_EQ(target.Vec().Length(), 2);
    EXPECT_EQ(target.Vec()[1], 6);
    EXPECT_EQ(target.Rix().Rows(), 1);
    EXPECT_EQ(target.Rix().Values(0, 1), 8);
}

}  // namespace test_published_containers
}  // namespace
