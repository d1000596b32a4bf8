// The reader as a component: registration by class name, the component stream (stored
// properties kept, the not-stored ones left out), and the reader list.
#include <gtest/gtest.h>

#include <string>

#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "signalio/reader/reader_startup.h"
#include "signalio/reader/signal_read_list.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_reader_streaming {

using namespace reader_test;

namespace {

std::string Streamed(TSignalRead& R) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteRootComponent(R);
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

bool Has(const std::string& Bytes, const std::string& Name) {
    // A property name is a short string: its length byte, then the name.
    return Bytes.find(std::string(1, char(Name.size())) + Name) != std::string::npos;
}

TEST(ReaderStreaming, RegisteredByClassName) {
    ReaderStartup();
    for (const char* name : {"TSignalRead", "TSignalReadList", "TSignal"}) EXPECT_NE(GetRegisteredClass(name), nullptr) << name;
    const TRegisteredClass* c = GetRegisteredClass("tsignalread");
    std::unique_ptr<TComponent> made(c->Create(nullptr));
    EXPECT_NE(dynamic_cast<TSignalRead*>(made.get()), nullptr);
}

TEST(ReaderStreaming, StoredPropertiesRoundTripAndTheOthersStayOut) {
    ReaderStartup();
    auto r = MakeReader(Fixture("u8_mono.wav"));
    r->SetLength(100);
    r->SetSelectionStart(20);
    r->SetSelectionStop(900);
    r->SetLoop(true);
    r->SetScaleFactor(2.5);
    r->SetOverlappingPercent(25);
    r->SetFraming(frAcrossAllRecords);
    r->SetLastFrameCheck(lfcAdjustLength);
    r->SetForceLength(false);
    r->OpenFile();
    r->SetPostBufferSamples(7);  // opening sets the post buffer to 0
    r->SetRecordPosition(300);
    const std::string bytes = Streamed(*r);
    for (const char* stored : {"FileName", "FileFormat", "SelectionStart", "SelectionStop", "Loop", "ScaleFactor",
                               "OverlappingPercent", "OverlappingSamples", "Framing", "LastFrameCheck", "ForceLength",
                               "PostBufferSamples", "Length"})
        EXPECT_TRUE(Has(bytes, stored)) << stored;
    for (const char* left : {"NumberOfRecords", "RecordLength", "RecordTime", "RecordTimePosition", "RecordPosition",
                             "MaxFrames", "FramesPerSecond", "FrameNumber", "Precision"})
        EXPECT_FALSE(Has(bytes, left)) << left;

    auto back = MakeReader();
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TReader reader(s);
    reader.ReadRootComponent(*back);
    EXPECT_EQ(back->FileName(), r->FileName());
    EXPECT_EQ(back->FileFormat(), ffWav);
    EXPECT_EQ(back->SelectionStart(), 20);
    EXPECT_EQ(back->SelectionStop(), 900);
    EXPECT_TRUE(back->Loop());
    EXPECT_EQ(back->ScaleFactor(), 2.5);
    EXPECT_EQ(back->OverlappingPercent(), 25);
    EXPECT_EQ(back->OverlappingSamples(), 25);
    EXPECT_EQ(back->Framing(), frAcrossAllRecords);
    EXPECT_EQ(back->LastFrameCheck(), lfcAdjustLength);
    EXPECT_FALSE(back->ForceLength());
    EXPECT_EQ(back->PostBufferSamples(), 7);
    EXPECT_EQ(back->Length(), 100);
    // Loading opens nothing and reads nothing.
    EXPECT_FALSE(back->FileIsOpen());
    EXPECT_EQ(back->RecordPosition(), -1);
}

// The stream holds the overlap as a percentage and as the count it gives; reading the
// count keeps the percentage instead of rounding it to whole samples (33 of 100 is 33 %).
TEST(ReaderStreaming, AnOverlapPercentageOffTheSampleGridRoundTrips) {
    auto r = MakeReader();
    r->SetLength(100);
    r->SetOverlappingPercent(33.3);
    ASSERT_EQ(r->OverlappingSamples(), 33);
    const std::string bytes = Streamed(*r);
    auto back = MakeReader();
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TReader(s).ReadRootComponent(*back);
    EXPECT_EQ(back->OverlappingPercent(), r->OverlappingPercent());
    EXPECT_EQ(back->OverlappingSamples(), 33);
    EXPECT_EQ(Streamed(*back), bytes);
    // Outside a stream the count still sets the percentage.
    back->SetOverlappingSamples(33);
    EXPECT_NEAR(back->OverlappingPercent(), 33, 1e-4);
}

TEST(ReaderStreaming, SelectionsBeyond32BitsRoundTrip) {
    // Positions are 64-bit: an 8-bit mono WAV below 4 GiB passes 2^31 frames.
    auto r = MakeReader();
    r->SetSelectionStart(3000000000LL);
    r->SetSelectionStop(4000000001LL);
    const std::string bytes = Streamed(*r);
    auto back = MakeReader();
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TReader reader(s);
    reader.ReadRootComponent(*back);
    EXPECT_EQ(back->SelectionStart(), 3000000000LL);
    EXPECT_EQ(back->SelectionStop(), 4000000001LL);
}

TEST(ReaderStreaming, AStoredFormatSurvivesWithAutoFormatOff) {
    auto r = MakeReader();
    r->SetAutoFileFormat(false);
    r->SetFileName("/tmp/data.bin");
    r->SetFileFormat(ffRaw);
    const std::string bytes = Streamed(*r);
    auto back = MakeReader();
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TReader reader(s);
    reader.ReadRootComponent(*back);
    EXPECT_FALSE(back->AutoFileFormat());
    EXPECT_EQ(back->FileFormat(), ffRaw);
    // With the automatic format on again the extension rules.
    back->SetAutoFileFormat(true);
    EXPECT_EQ(back->FileFormat(), ffBin);
}

TEST(ReaderStreaming, FileNameAndFormat) {
    auto r = MakeReader(Fixture("two_records.dat"));
    EXPECT_EQ(r->FileFormat(), ffDat);
    r->SetFileFormat(ffTxt);  // ignored while the format follows the name
    EXPECT_EQ(r->FileFormat(), ffDat);
    r->OpenFile();
    r->SetFileName(Fixture("S16_STEREO.WAV").substr(0, Fixture("").size()) + "s16_stereo.WAV");
    EXPECT_EQ(r->FileFormat(), ffWav);
    EXPECT_FALSE(r->FileIsOpen());
    EXPECT_EQ(r->EditorFormClassName(), "TFileReadDialogForm");
    EXPECT_FALSE(r->UsesInputs());
}

TEST(ReaderStreaming, ReaderList) {
    ReaderStartup();
    std::unique_ptr<TSignalReadList> list(new TSignalReadList(nullptr));
    TSignalRead* a = list->Add();
    TSignalRead* b = list->Add();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(1), b);
    a->SetFileName(Fixture("u8_mono.wav"));
    b->SetFileName(Fixture("two_records.dat"));
    a->OpenFile();
    b->OpenFile();
    list->CloseFiles();
    EXPECT_FALSE(a->FileIsOpen());
    EXPECT_FALSE(b->FileIsOpen());
    EXPECT_THROW(list->SetItems(0, nullptr), ENoOperation);
    // A reader opens its file when a consumer asks for its channel count.
    b->DetectChannelCount();
    EXPECT_TRUE(b->FileIsOpen());
    EXPECT_EQ(b->GetChannelCount(), 2);
}

}  // namespace

}  // namespace test_reader_streaming
}  // namespace
