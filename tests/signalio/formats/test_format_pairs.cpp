// The format table's source and sink of every format, driven directly through their
// contexts: what a sink writes its source reads back, value for value, and the table
// says what sets each format apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"
#include "platform/streams.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/format_pair.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_format_pairs {

// A writer's side as a sink sees it: a block of two channels at 100 Hz, 16-bit values.
class TWriteSide final : public TFormatWriteContext {
public:
    explicit TWriteSide(std::string Name) : FName(std::move(Name)) {}

    const std::string& FileName() const override { return FName; }
    TPrecision Precision() const override { return prSmallInt; }
    bool AppendFile() const override { return false; }
    const std::string& ReFormat() const override { return FEmpty; }
    const std::string& ImFormat() const override { return FEmpty; }
    const std::string& AuthorInfo() const override { return FAuthor; }
    double SamplingFrequency() const override { return 100; }
    int ChannelCount() const override { return 2; }
    const TSignal& Source() const override { return FSignal; }
    int64_t RecordValues() const override { return Values; }
    // The cast gives both branches of the conditional one type. With Create the file starts anew;
    // without it the existing file is opened for reading and writing, so what a sink wrote earlier
    // stays in place.
    std::unique_ptr<TStream> OpenStream(bool Create) override {
        return std::make_unique<TFileStream>(FName, Create ? unsigned(fmCreate) : unsigned(fmOpenReadWrite));
    }
    // Works on a copy of the block, so the shift for wave bytes never reaches FSignal and the same
    // block can be written again unchanged. Doubles then go out one by one, every other precision
    // through a byte buffer in one write.
    void WriteValues(TStream& Stream, TPrecision Precision, bool WaveBytes) override {
        const TVec& d = FSignal.Data();
        std::vector<TSample> v(d.Values(), d.Values() + d.Length());
        // Eight-bit WAV data is unsigned with its zero at 128, so -2 goes out as 126.
        if (WaveBytes)
            for (TSample& x : v) x += 128;
        if (Precision == prDouble) {
            // Widened here: the shared conversions keep to the build's own precision.
            for (const TSample x : v) {
                // The write below takes exactly eight bytes, so the value needs a double of its
                // own whatever the size of TSample.
                const double wide = x;
                Stream.WriteBuffer(&wide, 8);
            }
            return;
        }
        // Sized by the stored precision and not by TSample: eight values of 16 bits take 16 bytes.
        std::vector<uint8_t> bytes(v.size() * static_cast<size_t>(PrecisionBytes(Precision)));
        SamplesToMemory(bytes.data(), v.data(), static_cast<int>(v.size()), Precision, rnRound, boLittleEndian);
        Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }

    // The block: 8 values, two channels.
    void SetBlock(const std::vector<TSample>& Block) {
        FSignal.SetChannelCount(2);
        // The length counts values over both channels, so eight values make four frames. It must
        // be set before the copy below, which writes straight into the signal's storage and checks
        // no bounds.
        FSignal.SetLength(static_cast<int>(Block.size()));
        std::copy(Block.begin(), Block.end(), FSignal.Data().Values());
        FSignal.SetSamplingFrequency(100);
    }

    // What RecordValues answers. Nothing here counts the values written, so a test must set this
    // itself before each sink call that depends on it.
    int64_t Values = 0;

private:
    // Members and not temporaries, because the getters above return references to them.
    std::string FName, FEmpty, FAuthor = "test";
    TSignal FSignal{nullptr};
};

// A reader's side as a source sees it, with the parameters of a .header side file of
// two 16-bit channels at 100 Hz.
class TReadSide final : public TFormatReadContext {
public:
    // The setters store what a source reports and the getters hand it back, so a test can read the
    // outcome from the public fields. The starting values stand until a source replaces them.
    explicit TReadSide(std::string Name) : FName(std::move(Name)) {}

    const std::string& FileName() const override { return FName; }
    TACMConverter& Acm() override { return FAcm; }
    double SamplingFrequency() const override { return Fs; }
    int ChannelCount() const override { return Channels; }
    bool Complex() const override { return false; }
    TPrecision Precision() const override { return Prec; }
    int64_t RecordLength() const override { return Frames; }
    bool ForceLength() const override { return true; }
    void SetPrecision(TPrecision Value) override { Prec = Value; }
    void SetChannelCount(int Value) override { Channels = Value; }
    // Dropped, since Complex always answers false here.
    void SetComplex(bool) override {}
    void SetSamplingFrequency(double Value) override { Fs = Value; }
    void SetFileSize(int64_t) override {}
    void SetNumberOfRecords(int Value) override { Records = Value; }
    void SetRecordLength(int64_t Value) override { Frames = Value; }
    void SetRecordTime(double) override {}
    std::vector<uint8_t>& ReadScratch() override { return FScratch; }

    double Fs = 100;
    int Channels = 2;
    TPrecision Prec = prSmallInt;
    int64_t Frames = 0;
    // Starts at 0, so a test that finds 1 here knows that the source reported its record.
    int Records = 0;

private:
    std::string FName;
    TACMConverter FAcm;
    std::vector<uint8_t> FScratch;
};

// Takes one sink through a whole record, then opens a fresh source on the same file. Both sides
// share nothing but the file and its name, so a match shows that the file alone carries the
// values.
TEST(FormatPairs, EachSourceReadsBackWhatItsSinkWrote) {
    struct TCase {
        TFileFormat Format;
        // The read side starts with two channels, so a 1 here also checks that the source changed
        // the count.
        int Channels;  // as the source delivers them
        bool Append;   // the format takes blocks after the record's first
    };
    const TCase cases[] = {{ffDat, 2, true}, {ffSgl, 1, false}, {ffBin, 1, true}, {ffWav, 2, true},
                           {ffSfs, 1, true}, {ffAsc, 1, true},  {ffDbn, 1, true}, {ffDbl, 2, true},
                           {ffRaw, 2, true}, {ffPCM, 2, true},  {ffTxt, 2, true}};
    // Small whole numbers pass through each format's number conversion unchanged, so the values
    // can be compared exactly. The two blocks differ, which shows a block that is lost, repeated
    // or out of order.
    const std::vector<TSample> first = {1, -2, 3, -4, 5, -6, 7, -8}, second = {10, -20, 30, -40, 50, -60, 70, -80};
    TTempDir dir("wavemire_format_pairs");
    for (const TCase& c : cases) {
        SCOPED_TRACE(FileFormatToExt(c.Format));
        const std::string name = dir("signal" + FileFormatToExt(c.Format));
        TWriteSide w(name);
        std::unique_ptr<TFormatSink> sink = MakeFormatSink(c.Format);
        EXPECT_FALSE(sink->IsOpen());
        sink->Open(w);
        ASSERT_TRUE(sink->IsOpen());
        w.SetBlock(first);
        EXPECT_EQ(sink->CheckBlock(w).Remedy, TBlockRefusal::None);
        sink->StartRecord(w, true);
        std::vector<TSample> want = first;
        if (c.Append) {
            // The count before the append: the eight values of the first block are already in the
            // record.
            w.Values = 8;
            w.SetBlock(second);
            sink->AppendBlock(w);
            want.insert(want.end(), second.begin(), second.end());
        }
        // Now the count of the whole record, 16 after an append and 8 without one.
        w.Values = static_cast<int64_t>(want.size());
        sink->CompleteRecord(w);
        // Closed before the source opens the same file, so that nothing written is still held back
        // by the sink.
        sink->Close(w);

        TReadSide r(name);
        std::unique_ptr<TFormatSource> source = MakeFormatSource(c.Format);
        source->Open(r);
        ASSERT_TRUE(source->SelectRecord(r, 0));
        EXPECT_EQ(r.Records, 1);
        EXPECT_EQ(r.Channels, c.Channels);
        // Frames are values per channel: 16 values give 8 frames in ffDat but 16 in ffBin, and the
        // 8 values of ffSgl give 8.
        EXPECT_EQ(r.Frames, static_cast<int64_t>(want.size()) / c.Channels);
        TVec block;
        // Four places more than the record holds, so the read runs past its end and has to fill
        // the rest with zeros.
        block.Size(static_cast<int>(want.size()) + 4);
        source->ReadBlock(r, 0, block);
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(block.Values()[i], want[i]) << "value " << i;
        for (size_t i = want.size(); i < want.size() + 4; ++i) EXPECT_EQ(block.Values()[i], 0) << "padding " << i;
    }
}

TEST(FormatPairs, TableSetsTheFormatsApart) {
    for (int f = 0; f < FileFormatCount; ++f) {
        const TFileFormat format = static_cast<TFileFormat>(f);
        SCOPED_TRACE(FileFormatToExt(format));
        // Comparing with the full condition checks both ways: a listed format must answer true and
        // all others false. A format added to the enumeration is covered by the loop and fails
        // here if it belongs in a list but is not named.
        EXPECT_EQ(TakesReadPrecision(format), format == ffRaw || format == ffPCM || format == ffTxt);
        EXPECT_EQ(HoldsOneRecord(format), format == ffWav || format == ffSfs);
        EXPECT_EQ(HasRecordHeaders(format), format == ffDat || format == ffBin || format == ffDbn);
        EXPECT_NE(MakeFormatSource(format), nullptr);
        EXPECT_NE(MakeFormatSink(format), nullptr);
    }
    // The first number past the last format. The queries answer false for it, while the two
    // factories throw.
    const TFileFormat unknown = static_cast<TFileFormat>(FileFormatCount);
    EXPECT_FALSE(IsRawFileFormat(unknown) || TakesReadPrecision(unknown) || HoldsOneRecord(unknown) ||
                 HasRecordHeaders(unknown));
    EXPECT_THROW(MakeFormatSource(unknown), EKorvaneException);
    EXPECT_THROW(MakeFormatSink(unknown), EKorvaneException);
}

// A WAV file that cannot be opened raises its own message (the reader names the file
// before it).
TEST(FormatPairs, AWaveFileThatCannotBeOpenedSaysSo) {
    TTempDir dir("wavemire_format_pairs");
    TReadSide r(dir("missing.wav"));
    std::unique_ptr<TFormatSource> source = MakeFormatSource(ffWav);
    // Stays in place if Open raises nothing, so the comparison below fails with a readable text.
    std::string message = "(nothing raised)";
    try {
        source->Open(r);
    } catch (const EKorvaneException& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "Error opening audio file!");
}

// Without an open file, the stream formats refuse a record with their own message; the
// line formats keep their lines.
TEST(FormatPairs, RecordsWithoutAFileRaiseTheFormatsMessage) {
    TTempDir dir("wavemire_format_pairs");
    for (const TFileFormat f : {ffDat, ffWav, ffAsc, ffPCM, ffSgl}) {
        SCOPED_TRACE(FileFormatToExt(f));
        TWriteSide w(dir("closed" + FileFormatToExt(f)));
        w.SetBlock({1, 2});
        // Never opened, so StartRecord meets a sink without a file.
        std::unique_ptr<TFormatSink> sink = MakeFormatSink(f);
        std::string message = "(nothing raised)";
        try {
            sink->StartRecord(w, false);
        } catch (const EKorvaneException& e) {
            message = e.Message();
        }
        // ffWav names its own handle, and ffDat, ffAsc and ffPCM share one text. ffSgl is the one
        // of the five that accepts the record without raising.
        EXPECT_EQ(message, f == ffWav ? "FIOHandle = nil" : f == ffSgl ? "(nothing raised)" : "FileStream = nil");
    }
}

}  // namespace test_format_pairs
}  // namespace
