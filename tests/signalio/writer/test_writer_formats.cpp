// Files written through TSignalWrite compared byte for byte with the golden files that
// tools/signalio/writer_fixtures.py laid out with struct, the WAVs also read back
// through libsndfile; the writer's messages and its refusals that keep files intact.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "signalio/formats/header_file.h"
#include "signalio/writer/write_behind_stream.h"
#include "tests/signalio/writer/writer_test_support.h"

namespace {
namespace test_writer_formats {

using namespace writer_test;

// One row of the WAV tests. File names both the scratch file to write and the golden file to
// compare with. Values are interleaved over Channels, so their number must be a multiple of
// Channels: CheckWithSndfile divides one by the other to get the frames. Subtype is the sample
// format that libsndfile must report.
struct TWaveCase {
    const char* File;
    TPrecision Precision;
    int Channels;
    int Subtype;
    std::vector<double> Values;
};

// Shared by the 32-bit and 64-bit float rows, so each value must be exact in single precision for
// EXPECT_EQ to hold. 3.0, -1.5 and 1024.75 lie outside -1..1 and would show clipping or scaling.
// It has to stay above WaveCases, which copies it during initialisation, in order of definition.
const std::vector<double> StereoFloats = {0.5, -0.25, 0.125, 3.0, -1.5, 1024.75};

// The integer rows reach down to the lowest value of their format, where a wrong sign or byte
// order shows. WAV keeps 8-bit samples unsigned, so -128 to 127 are stored as 0 to 255. That row
// has five one-byte samples, an odd data size, and so also covers the pad byte.
const TWaveCase WaveCases[] = {
    {"w_u8_mono.wav", prByte, 1, SF_FORMAT_PCM_U8, {-128, -1, 0, 1, 127}},
    {"w_s16_stereo.wav", prSmallInt, 2, SF_FORMAT_PCM_16, {-32768, 32767, 0, 1, -1, 1000}},
    {"w_s24_stereo.wav", prInt24, 2, SF_FORMAT_PCM_24, {-8388608, 8388607, 0, 1, -1, 100000}},
    {"w_s32_stereo.wav", prInteger, 2, SF_FORMAT_PCM_32, {-2147483648.0, 1073741824, 0, 1, -1, 123456}},
    {"w_f32_stereo.wav", prSingle, 2, SF_FORMAT_FLOAT, StereoFloats},
    {"w_f64_stereo.wav", prDouble, 2, SF_FORMAT_DOUBLE, StereoFloats},
};

// libsndfile's notes that our fixed layout draws by design: odd data (it is padded as
// RIFF requires) and float data without a "fact" chunk (the layout has none).
bool IsKnownNote(const std::string& Line) {
    // The texts are libsndfile's own wording, searched for anywhere in the line. A library that
    // words them otherwise makes the line unknown, and CheckWithSndfile then fails.
    return Line.find("'data' chunk should be an even number of bytes") != std::string::npos ||
           Line.find("should have a 'fact' chunk") != std::string::npos;
}

// Frames, channels, rate, subtype and values as libsndfile reads them unnormalised.
void CheckWithSndfile(const std::string& File, const TWaveCase& C) {
    // libsndfile wants the format field to be zero when a file is opened for reading, hence the
    // braces.
    SF_INFO info{};
    SNDFILE* f = sf_open(File.c_str(), SFM_READ, &info);
    // Without a handle no later call makes sense. The assertion leaves only this helper; the
    // calling test goes on.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sf_error(f), SF_ERR_NO_ERROR);
    // The parse log arrives as text ending in a NUL and is cut to the buffer's size, so notes
    // beyond 4095 characters would not be examined.
    char log[4096] = {};
    sf_command(f, SFC_GET_LOG_INFO, log, sizeof log);
    std::string text(log);
    size_t at = 0;
    while (at < text.size()) {
        // Takes the log apart line by line. In "ab\ncd" the first newline is at 2, which gives
        // "ab" and moves at to 3; the next search finds none, so the rest, "cd", is the last line
        // and the loop ends.
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // rfind with position 0 tests for a leading "***". Leaving out the first letter of
        // "arning" matches both "Warning" and "warning".
        if (line.rfind("***", 0) == 0 || line.find("arning") != std::string::npos) {
            EXPECT_TRUE(IsKnownNote(line)) << C.File << ": " << line;
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    EXPECT_EQ(info.channels, C.Channels);
    EXPECT_EQ(info.samplerate, 8000);
    // Values counts samples over all channels while libsndfile counts frames: 6 values in 2
    // channels are 3 frames.
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(C.Values.size()) / C.Channels);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, C.Subtype);
    // Must come before the read. By default libsndfile scales integer samples to -1..1, so a
    // 16-bit 1000 would arrive as 1000 / 32768 and not match the value that was written.
    sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    // -7 occurs in none of the cases, so a slot that the read leaves unfilled cannot match by
    // chance.
    std::vector<double> got(C.Values.size() + 4, -7);
    EXPECT_EQ(sf_readf_double(f, got.data(), info.frames), info.frames);
    for (size_t i = 0; i < C.Values.size(); ++i) EXPECT_EQ(got[i], C.Values[i]) << C.File << " value " << i;
    sf_close(f);
}

class WaveGolden : public ::testing::TestWithParam<TWaveCase> {};

TEST_P(WaveGolden, BytesAndLibsndfile) {
    const TWaveCase& c = GetParam();
    TScratch scratch;
    // A WAV file carries its creation date, so without a fixed one the bytes would match the
    // golden file on one day only. The object must live until the file is finished, since the date
    // is taken at closing.
    TFixedDate date;
    const std::string file = scratch.Write(c.File, std::string());
    // No format is given here: it follows from the extension of the file name, as the Persistence
    // test shows with "out.raw" and ffRaw. The scratch file must therefore keep the golden file's
    // extension.
    auto w = MakeWriter(file, c.Precision);
    SetBlock(*w, c.Values, c.Channels, 8000);
    w->SaveDataToFile(file);
    EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture(c.File)));
    CheckWithSndfile(file, c);
}

INSTANTIATE_TEST_SUITE_P(Precisions, WaveGolden, ::testing::ValuesIn(WaveCases));

TEST(WaveWriter, StreamedBlocksEqualOneBlockAndRatesRound) {
    TScratch scratch;
    TFixedDate date;
    const std::string file = scratch.Write("blocks.wav", std::string());
    auto w = MakeWriter(file, prSmallInt);
    const std::vector<double> v = {-32768, 32767, 0, 1, -1, 1000};
    // The first block holds one frame and the second two. Together they are the values of the
    // w_s16_stereo.wav row, so the same golden file serves for the streamed and the single-block
    // way of writing.
    SetBlock(*w, {v[0], v[1]}, 2, 8000.4);  // rounds to 8000
    w->SaveFile();
    w->SaveBlock();
    SetBlock(*w, {v[2], v[3], v[4], v[5]}, 2, 8000.4);
    w->SaveBlock();
    // The length counts values over both channels, 2 + 4 = 6, not the 3 frames. BytesWritten
    // counts their 6 * 2 = 12 bytes and leaves out the header.
    EXPECT_EQ(w->TotalRecordLength(), 6);
    EXPECT_EQ(w->BytesWritten(), 12);
    w->CloseFile();
    EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture("w_s16_stereo.wav")));
    EXPECT_FALSE(w->FileIsOpen());
}

// The LIST chunk is written at closing: "ICRD" holds the date and "ISFT" the AuthorInfo
// as they are then, not as they were when the file was opened. libsndfile reads both back.
TEST(WaveWriter, TheListChunkTakesTheDateAndAuthorOfClosing) {
    TScratch scratch;
    std::string today = "14/12/2026";
    // today is captured by reference, so the assignment further down changes what the writer gets
    // when it next asks for the date.
    SetWaveDateSource([&today] { return today; });
    // Takes the date source away again even when an assertion leaves the test early. Declared
    // after today, it is destroyed before it, so the source never outlives the string it refers
    // to.
    struct TRestore {
        ~TRestore() { SetWaveDateSource(nullptr); }
    } restore;
    const std::string file = scratch.Write("list.wav", std::string());
    auto w = MakeWriter(file, prSmallInt);
    w->SetAuthorInfo("Lab 3");
    SetBlock(*w, {-32768, 32767, 0, 1, -1, 1000}, 2, 8000);
    w->SaveFile();
    w->SaveBlock();
    today = "15/12/2026";
    w->SetAuthorInfo("Night shift");
    w->CloseFile();

    const std::vector<uint8_t> bytes = ReadBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    // Header, 12 data bytes, then LIST: "INFO", ICRD of 10 bytes, ISFT of 11 bytes and a pad.
    ASSERT_EQ(bytes.size(), 68u + 12 + 8 + 4 + 18 + 20);
    // Offsets follow from the sizes above: LIST starts at 68 + 12 = 80, ICRD after LIST's 8-byte
    // head and "INFO" at 92, and ISFT at 92 + 18 = 110.
    EXPECT_EQ(text.substr(80, 4), "LIST");
    // The explicit length 8 keeps the zero bytes of the chunk size, at which a plain C string
    // would end.
    EXPECT_EQ(text.substr(92, 18), std::string("ICRD\x0a\0\0\0", 8) + "15/12/2026");
    // The size field says 11, the length of the text. The pad byte that brings the chunk to an
    // even length is present in the file but not counted.
    EXPECT_EQ(text.substr(110, 20), std::string("ISFT\x0b\0\0\0", 8) + "Night shift" + std::string(1, '\0'));
    uint32_t riff = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    // RIFF's size leaves out its own 8-byte head: 130 bytes in the file give 122. It has to
    // include the LIST chunk, which did not exist when the header was first written.
    EXPECT_EQ(riff, bytes.size() - 8);

    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // The strings belong to the open SNDFILE, so they are compared before sf_close. A missing one
    // comes back as null and is shown as "(none)".
    const char* date = sf_get_string(f, SF_STR_DATE);
    const char* software = sf_get_string(f, SF_STR_SOFTWARE);
    EXPECT_STREQ(date ? date : "(none)", "15/12/2026");
    EXPECT_STREQ(software ? software : "(none)", "Night shift");
    EXPECT_EQ(info.frames, 3);
    sf_close(f);
}

// A stream whose write of the data size field (the last of a WAV file's closing) fails.
class TLastHeaderWriteFails : public TMemoryStream {
public:
    int64_t Write(const void* Buffer, int64_t Count) override {
        // Only a write of exactly four bytes at offset 64, the last field of the 68-byte header,
        // fails. A longer write that covers the same bytes passes, so the header can first be laid
        // down whole and the failure waits for the field to be rewritten.
        if (Position() == 64 && Count == 4) throw EWriteError("disk full");
        return TMemoryStream::Write(Buffer, Count);
    }
};

// A writer whose files go, written behind it, to such a stream.
class TFailingLastWriteWriter : public TSignalWrite {
public:
    TFailingLastWriteWriter() : TSignalWrite(nullptr) {}

protected:
    // Name and mode are ignored: the data goes to memory, and no file is made for the name the
    // test sets. The write-behind stream owns the failing one and may hold a write back, which is
    // how the error can surface later than the call that caused it.
    std::unique_ptr<TStream> OpenStream(const std::string&, bool) override {
        return std::make_unique<TWriteBehindStream>(std::make_unique<TLastHeaderWriteFails>(), StreamFailure());
    }
};

// The last write of the header fails only as the stream goes, after the sink has finished:
// finishing a WAV file failed, and that is what closing says, whatever the stream said.
TEST(WaveWriter, ALastWriteThatFailsAsTheStreamGoesSaysErrorClosingWavFile) {
    TFixedDate date;
    TFailingLastWriteWriter w;
    w.SetFileName("late.wav");
    w.SetPrecision(prSmallInt);
    SetBlock(w, {1, 2, 3, 4}, 2, 8000);
    w.SaveFile();
    w.SaveBlock();
    // The stream's own text is "disk full"; expecting another one shows that the closing message
    // takes its place. The writer must also count as closed after the failure, so that it is not
    // left with a broken stream.
    EXPECT_EQ(MessageOf([&] { w.CloseFile(); }), "Error closing wav file!");
    EXPECT_FALSE(w.FileIsOpen());
}

// A recording stopped before its first block: the "data" chunk of size 0 is followed by
// the LIST chunk, which must not be read back as samples.
TEST(WaveWriter, EmptyRecordingReadsBackEmpty) {
    TScratch scratch;
    for (const TWaveCase& c : WaveCases) {
        const std::string file = scratch.Write(c.File, std::string());
        auto w = MakeWriter(file, c.Precision);
        // The block is empty but still sets channel count and rate, which SaveFile needs for the
        // header. The reader has to find them again although no sample follows.
        SetBlock(*w, {}, c.Channels, 8000);
        w->SaveFile();
        w->CloseFile();
        auto r = reader_test::MakeReader(file);
        r->OpenFile();
        EXPECT_EQ(r->RecordLength(), 0) << c.File;
        EXPECT_EQ(r->GetChannelCount(), c.Channels) << c.File;
        EXPECT_EQ(r->Precision(), c.Precision) << c.File;
    }
}

// ---- record and raw formats -------------------------------------------------------------

TEST(RecordFormats, DatStreamedInThreeBlocksCountsTheTotal) {
    TScratch scratch;
    const std::string file = scratch.Write("stream.dat", std::string());
    auto w = MakeWriter(file, prSmallInt);
    for (int k = 0; k < 3; ++k) {
        SetBlock(*w, RampBlock(k, 1000), 1, 1000);
        // SaveBlock opens the file itself when it is not yet open, so no SaveFile comes first.
        // SaveRecord does not, as the "FileStream = nil" case below shows.
        w->SaveBlock();
    }
    w->CloseFile();
    const auto bytes = ReadBytes(file);
    EXPECT_EQ(bytes, ReadBytes(Fixture("w_stream.dat")));
    // The count stands in the first four bytes, ahead of the data, but is known only after the
    // last block: 3 * 1000 = 3000. A count taken from the first block alone would read 1000.
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 3000);
}

TEST(RecordFormats, BinAndDbnCloseWithCountAndDuration) {
    TScratch scratch;
    const std::string bin = scratch.Write("stream.bin", std::string());
    auto w = MakeWriter(bin);
    int at = 0;
    // The last block is shorter than the others, so the total cannot be had by multiplying. The
    // values climb from -5 to 49 * 0.25 - 5 = 7.25 in steps of 0.25, which are exact in binary.
    for (int n : {1000, 1000, 500}) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i, ++at) v.push_back((at % 50) * 0.25 - 5);
        SetBlock(*w, v, 1, 1000);
        w->SaveBlock();
    }
    w->CloseFile();
    EXPECT_EQ(ReadBytes(bin), ReadBytes(Fixture("w_stream.bin")));

    const std::string dbn = scratch.Write("stream.dbn", std::string());
    w = MakeWriter(dbn);
    SetBlock(*w, {0.5, -1.25, 3, 100, -0.125}, 1, 10);
    w->SaveBlock();
    SetBlock(*w, {7, 0, 1, 2, 4}, 1, 10);
    w->SaveBlock();
    w->CloseFile();
    EXPECT_EQ(ReadBytes(dbn), ReadBytes(Fixture("w_stream.dbn")));

    auto r = reader_test::MakeReader(bin);
    r->OpenFile();
    // Three blocks make one record, not three. Its length is 1000 + 1000 + 500 = 2500, and at 1000
    // Hz that lasts 2.5 s.
    EXPECT_EQ(r->NumberOfRecords(), 1);
    EXPECT_EQ(r->RecordLength(), 2500);
    EXPECT_DOUBLE_EQ(r->RecordTime(), 2.5);
}

TEST(RecordFormats, AppendRecordLeavesTheFirstRecordByteForByte) {
    TScratch scratch;
    const std::string file = scratch.Write("append.dat", ReadBytes(Fixture("w_stream.dat")));
    const auto before = ReadBytes(file);
    // The appended record has another precision, channel count and rate than the first, so it
    // needs a header of its own and must leave the first one alone.
    auto w = MakeWriter(file, prInteger);
    SetBlock(*w, {10, -20, 30, -40, 50, -60, 70, -80}, 2, 50);
    // AppendRecord opens the file, writes and closes in one call, and switches AppendFile on only
    // for that time: afterwards it is false again.
    w->AppendRecord();
    EXPECT_FALSE(w->AppendFile());
    const auto after = ReadBytes(file);
    // std::equal below is given no end for the second range, so a shorter file would be read past
    // its end. This assertion must come first.
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(after, ReadBytes(Fixture("w_append.dat")));
}

TEST(RecordFormats, RecordNumberPositionsAtARecordOrTheEndAndStopsAtDamage) {
    TScratch scratch;
    const std::string file = scratch.Write("renumber.dat", ReadBytes(Fixture("w_append.dat")));
    auto w = MakeWriter(file, prSmallInt);
    // Set before SaveFile, because it decides how the file is opened: the records already there
    // have to survive for SetRecordNumber to step over them.
    w->SetAppendFile(true);
    w->SaveFile();
    // Record 1 is overwritten in place by a record of the same size.
    w->SetRecordNumber(1);
    // Record numbers start at 0, so 1 is the second record. It held 8 values of 4 bytes; 16 values
    // of 2 bytes fill the same 32 bytes. In two channels they make the 8 frames that are read
    // back.
    SetBlock(*w, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2, 50);
    w->SetPrecision(prSmallInt);
    w->SaveRecord();
    w->CloseFile();
    auto r = reader_test::MakeReader(file);
    r->OpenFile();
    EXPECT_EQ(r->NumberOfRecords(), 2);
    r->SetRecordNumber(1);
    EXPECT_EQ(r->RecordLength(), 8);
    EXPECT_EQ(r->Precision(), prSmallInt);
    r->CloseFile();

    // A negative number matches no record: the walk ends at the end of the data, where
    // the next record is written after the two.
    const auto two = ReadBytes(file);
    w = MakeWriter(file, prSmallInt);
    w->SetAppendFile(true);
    w->SaveFile();
    w->SetRecordNumber(-1);
    EXPECT_EQ(w->RecordNumber(), -1);
    SetBlock(*w, {7, 8, 9, 10}, 2, 50);
    w->SetPrecision(prSmallInt);
    w->SaveRecord();
    w->CloseFile();
    const auto three = ReadBytes(file);
    // The file grows by one 24-byte record header and four 2-byte values, 32 bytes in all. Those
    // four values in two channels are the length of 2 read below.
    ASSERT_EQ(three.size(), two.size() + 24 + 4 * 2);
    EXPECT_TRUE(std::equal(two.begin(), two.end(), three.begin()));
    r->OpenFile();
    EXPECT_EQ(r->NumberOfRecords(), 3);
    r->SetRecordNumber(2);
    EXPECT_EQ(r->RecordLength(), 2);
    r->CloseFile();

    // A negative count in the first record: the stepping raises instead of looping.
    auto bytes = ReadBytes(Fixture("w_append.dat"));
    // The record's count is its first field, so overwriting four bytes is enough. Asking for
    // record 1 forces the writer to step over record 0 and so to use the bad count.
    const int32_t negative = -5;
    std::memcpy(bytes.data(), &negative, 4);
    const std::string damaged = scratch.Write("damaged.dat", bytes);
    w = MakeWriter(damaged);
    w->SetAppendFile(true);
    w->SaveFile();
    EXPECT_NE(MessageOf([&] { w->SetRecordNumber(1); }).find("is negative"), std::string::npos);
    w->CloseFile();
}

TEST(RecordFormats, ComplexDatRecordReadsBackAsPairs) {
    TScratch scratch;
    const std::string file = scratch.Write("complex.dat", std::string());
    auto w = MakeWriter(file, prSingle);
    // SetBlock cannot serve here, as it switches Complex off. Its order is kept, though: channels
    // and kind first, then the length, and the values only once there is room for them.
    w->SetChannelCount(1);
    w->SetComplex(true);
    w->SetLength(3);
    const TCplx values[3] = {TCplx(0.5, -1), TCplx(2, 0.25), TCplx(-3, 4)};
    for (int i = 0; i < 3; ++i) w->Data().CValues()[i] = values[i];
    w->SetSamplingFrequency(100);
    w->SaveDataToFile(file);
    const auto bytes = ReadBytes(file);
    // A complex value in single precision takes two 4-byte floats, so three of them add 24 bytes
    // to the 24-byte header. The count is 3, in complex values and not in floats, and the flag at
    // offset 16 tells the reader to pair them.
    ASSERT_EQ(bytes.size(), 24u + 3 * 8);
    int32_t count = 0, complexFlag = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&complexFlag, bytes.data() + 16, 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(complexFlag, 1);
    auto r = reader_test::MakeReader(file);
    r->OpenFile();
    ASSERT_TRUE(r->Complex());
    // The data is used straight after SetRecordPosition, which therefore fills the block. The
    // length has to be set before it.
    r->SetLength(3);
    r->SetRecordPosition(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->Data().CValues()[i].Re, values[i].Re);
        EXPECT_EQ(r->Data().CValues()[i].Im, values[i].Im);
    }
}

TEST(RecordFormats, RawFormatsWithTheirHeaderFile) {
    TScratch scratch;
    for (const char* name : {"w_values.raw", "w_values.pcm"}) {
        const std::string file = scratch.Write(name, std::string());
        auto w = MakeWriter(file, prSmallInt);
        SetBlock(*w, {-32768, 32767, 0, 1, -1, 1000}, 2, 8000);
        w->SaveDataToFile(file);
        w->SaveHeaderFile();
        EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture(name))) << name;
        // Both formats are compared with the same golden header, so the header's text must not
        // depend on the extension.
        EXPECT_EQ(ReadBytes(HeaderFileName(file)), ReadBytes(Fixture("w_values.header")));
    }
    const std::string dbl = scratch.Write("w_values.dbl", std::string());
    auto w = MakeWriter(dbl, prSmallInt);  // .dbl is float64 whatever the precision
    // 0.5, -1.25 and -0.125 would not survive being stored as 16-bit integers, so they show that
    // the requested precision has no effect.
    SetBlock(*w, {0.5, -1.25, 3, 100, -0.125, 7, 0, 1, 2, 4}, 1, 10);
    w->SaveDataToFile(dbl);
    EXPECT_EQ(ReadBytes(dbl), ReadBytes(Fixture("w_values.dbl")));
}

TEST(Pipeline, WriterConnectedToAReaderCopiesTheRecordAndClosesAtTheEnd) {
    TScratch scratch;
    const std::string file = scratch.Write("copy.dat", std::string());
    auto r = reader_test::MakeReader(Fixture("ov_stereo.wav"));
    r->OpenFile();
    // Each pull brings 1000 frames of two channels, so the 12000 frames take twelve pulls. The
    // writer is neither opened nor closed by the test: PullUntilEnd does both.
    r->SetLength(1000 * 2);
    auto w = MakeWriter(file, prSmallInt);
    w->SetInputSignal(r.get());
    w->PullUntilEnd();
    EXPECT_FALSE(w->FileIsOpen());
    auto back = reader_test::MakeReader(file);
    back->OpenFile();
    EXPECT_EQ(back->GetChannelCount(), 2);
    EXPECT_EQ(back->SamplingFrequency(), 8000);
    ASSERT_EQ(back->RecordLength(), 12000);
    // A fresh reader gives the reference, since the first one has been run to its end by the
    // copying.
    auto source = reader_test::MakeReader(Fixture("ov_stereo.wav"));
    source->OpenFile();
    reader_test::ReadBlock(*source, 0, 12000);
    reader_test::ReadBlock(*back, 0, 12000);
    for (int i = 0; i < 24000; ++i) ASSERT_EQ(back->Data().Values()[i], source->Data().Values()[i]) << i;
}

// ---- text formats -------------------------------------------------------------------------

TEST(TextFormats, SfsByBlocksStartsWithTheTotals) {
    TScratch scratch;
    const std::string file = scratch.Write("blocks.sfs", std::string());
    auto w = MakeWriter(file);
    // An .sfs file begins with totals that are known only after the second block, so the
    // comparison has to wait for CloseFile.
    SetBlock(*w, {0.5, -1.25, 3}, 1, 4);
    w->SaveBlock();
    SetBlock(*w, {100, -0.125, 7}, 1, 4);
    w->SaveBlock();
    w->CloseFile();
    EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture("w_blocks.sfs")));
}

TEST(TextFormats, SglRecordsAndAppendAfterTheExistingOnes) {
    TScratch scratch;
    const std::string file = scratch.Write("records.sgl", std::string());
    auto w = MakeWriter(file);
    w->SaveFile();
    SetBlock(*w, {0.5, -1.25, 3, 100}, 1, 8);
    w->SaveRecord();
    SetBlock(*w, {-0.125, 7}, 1, 4);
    w->SaveRecord();
    // The refusal must do no harm: the file stays open, and after closing it still equals the
    // golden file with its two records.
    EXPECT_EQ(MessageOf([&] { w->SaveBlock(); }), "Block save not supported for this FileFormat!");
    w->CloseFile();
    EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture("w_records.sgl")));

    // The second record appended to a file holding the first.
    const std::string appended = scratch.Write("appended.sgl", std::string());
    w = MakeWriter(appended);
    w->SaveFile();
    SetBlock(*w, {0.5, -1.25, 3, 100}, 1, 8);
    w->SaveRecord();
    w->CloseFile();
    SetBlock(*w, {-0.125, 7}, 1, 4);
    // The same writer is used again after closing. The result has to equal the file written in one
    // session, so appending may leave no trace in the text.
    w->AppendRecord();
    EXPECT_EQ(ReadBytes(appended), ReadBytes(Fixture("w_records.sgl")));
    auto r = reader_test::MakeReader(appended);
    r->OpenFile();
    EXPECT_EQ(r->NumberOfRecords(), 2);
}

TEST(TextFormats, AscTimeColumnContinuesAndTxtFrames) {
    TScratch scratch;
    const std::string asc = scratch.Write("blocks.asc", std::string());
    auto w = MakeWriter(asc);
    SetBlock(*w, {0.5, -1.25}, 1, 4);
    w->SaveBlock();
    // At 4 Hz the first block covers 2 / 4 = 0.5 s, and the time column has to go on from there
    // instead of starting over.
    SetBlock(*w, {3, 100}, 1, 4);
    w->SaveBlock();
    w->CloseFile();
    EXPECT_EQ(ReadBytes(asc), ReadBytes(Fixture("w_blocks.asc")));

    const std::string txt = scratch.Write("frames.txt", std::string());
    w = MakeWriter(txt);
    SetBlock(*w, {0.5, -1.25, 3, 100, -0.125, 7}, 2, 4);
    w->SaveDataToFile(txt);
    EXPECT_EQ(ReadBytes(txt), ReadBytes(Fixture("w_frames.txt")));
}

// ---- messages and refusals ----------------------------------------------------------------

TEST(WriterMessages, TextsOfTheFailures) {
    TScratch scratch;
    const std::string wav = scratch.Write("short.wav", std::string());
    auto w = MakeWriter(wav, prShortInt);
    SetBlock(*w, {1, 2}, 1, 8000);
    // Messages are compared in full, down to each blank, so rewording one in the writer means
    // changing it here too.
    EXPECT_EQ(MessageOf([&] { w->SaveFile(); }),
              "Unsupported wav format: Precision <> prDouble (64), prInteger (32), prSingle(32), prInt24 (24), "
              "prSmallInt (16),  prByte (8)!");
    EXPECT_FALSE(w->FileIsOpen());

    auto unnamed = MakeWriter(std::string());
    EXPECT_EQ(MessageOf([&] { unnamed->SaveFile(); }), "FileName is not defined!");

    w = MakeWriter(scratch.Write("odd.dat", std::string()));
    // Three values in two channels leave half a frame, which the writer refuses to store.
    SetBlock(*w, {1, 2, 3}, 2, 10);
    EXPECT_EQ(MessageOf([&] { w->SaveBlock(); }), "Input.Data.Length must be divisable with Input.ChannelCount!");

    w = MakeWriter(scratch.Write("closed.dat", std::string()));
    SetBlock(*w, {1, 2}, 1, 10);
    EXPECT_EQ(MessageOf([&] { w->SaveRecord(); }), "FileStream = nil");

    TVec a, b;
    a.Size(100);
    b.Size(99);
    EXPECT_EQ(MessageOf([&] { SaveSignalFile({&a, &b}, scratch.Write("x.dat", std::string()), prDouble, 10); }),
              "SaveSignalFile: all channels must be of equal length!");

    w->SetAuthorInfo("");
    EXPECT_EQ(w->AuthorInfo(), "Unknown");
    w->SetAuthorInfo("Lab 3");
    EXPECT_EQ(w->AuthorInfo(), "Lab 3");
}

TEST(WriterMessages, WaveRateThatRoundsToZeroIsRefused) {
    TScratch scratch;
    const std::string wav = scratch.Write("slow.wav", std::string());
    auto w = MakeWriter(wav, prSmallInt);
    // 0.4 rounds to 0, which is no usable rate. The upper limit in the message is the largest
    // number that WAV's unsigned 32-bit rate field can hold.
    SetBlock(*w, {1, 2}, 1, 0.4);
    EXPECT_NE(MessageOf([&] { w->SaveFile(); }).find("does not round to a rate between 1 and 4294967295 Hz"),
              std::string::npos);
    EXPECT_FALSE(w->FileIsOpen());
}

TEST(WriterMessages, AppendToSingleRecordFormatsLeavesTheFileUntouched) {
    TScratch scratch;
    for (const char* name : {"w_s16_stereo.wav", "w_blocks.sfs"}) {
        // The prefix goes before the name so that the extension, and with it the format, stays the
        // same.
        const std::string file = scratch.Write(std::string("keep_") + name, ReadBytes(Fixture(name)));
        auto w = MakeWriter(file, prSmallInt);
        SetBlock(*w, {5, 6}, 2, 8000);
        const std::string message = MessageOf([&] { w->AppendRecord(); });
        EXPECT_NE(message.find("holds one record; the file was left unchanged"), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture(name))) << name;
        EXPECT_FALSE(w->AppendFile());
    }
}

// Appending opens the file that is there; a missing file is not made, and the writer's
// AppendFile comes back as it was.
TEST(WriterMessages, AppendToAMissingFileCreatesNothing) {
    TScratch scratch;
    for (const char* name : {"missing.dat", "missing.bin", "missing.raw", "missing.asc"}) {
        SCOPED_TRACE(name);
        // Calling scratch gives just the path, whereas scratch.Write would create the file and
        // defeat the test.
        const std::string file = scratch(name);
        auto w = MakeWriter(file, prSmallInt);
        SetBlock(*w, {5, 6}, 2, 8000);
        const std::string message = MessageOf([&] { w->AppendRecord(); });
        // Only the start of the message is compared; what follows the file name is left open.
        EXPECT_EQ(message.rfind("Cannot open file \"" + file + "\"", 0), 0u) << message;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(w->FileIsOpen());
        EXPECT_FALSE(w->AppendFile());
    }
}

TEST(SaveSignalFileTest, TwoVectorsGiveTwoChannels) {
    TScratch scratch;
    TVec a, b;
    a.Size(100);
    b.Size(100);
    for (int i = 0; i < 100; ++i) {
        a.Values()[i] = TSample(i);
        b.Values()[i] = TSample(-i);
    }
    const std::string file = scratch.Write("pair.dat", std::string());
    SaveSignalFile({&a, &b}, file, prSmallInt, 1000);
    SaveSignalFile({}, scratch.Write("none.dat", std::string()), prSmallInt, 1000);  // nothing happens
    auto r = reader_test::MakeReader(file);
    r->OpenFile();
    EXPECT_EQ(r->GetChannelCount(), 2);
    EXPECT_EQ(r->RecordLength(), 100);
    EXPECT_EQ(r->Precision(), prSmallInt);
    reader_test::ReadBlock(*r, 0, 100);
    // Vectors become channels in the order of the list, interleaved: for i = 3, slot 6 holds 3
    // from a and slot 7 holds -3 from b.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(r->Data().Values()[2 * i], TSample(i));
        EXPECT_EQ(r->Data().Values()[2 * i + 1], TSample(-i));
    }
}

// A signal written from its channel vectors gives the same file, byte for byte, as the
// writer saving the interleaved signal as one block: also where the binary formats take
// long signals in pieces, one channel through a window on the caller's vector, and the
// text formats as one block. The caller's vectors keep their values.
TEST(SaveSignalFileTest, ChannelVectorsGiveTheFileOfOneInterleavedBlock) {
    const TFixedDate date;
    TScratch scratch;
    struct TCase {
        const char* Ext;
        TPrecision Precision;
        int Channels;
        int Frames;
    };
    // Pieces hold 131072 values: the longer signals take two or three of them.
    const TCase cases[] = {
        {".dat", prDouble, 1, 140001}, {".dat", prInt24, 2, 70001},  {".dat", prSingle, 3, 100003},
        {".bin", prSingle, 2, 70001},  {".dbn", prDouble, 1, 1500},  {".wav", prInt24, 2, 140001},
        {".wav", prSingle, 1, 1501},   {".wav", prByte, 3, 50001},   {".dbl", prDouble, 2, 70000},
        {".raw", prSmallInt, 2, 1999}, {".pcm", prInteger, 5, 30000}, {".asc", prDouble, 1, 200},
        {".txt", prDouble, 2, 200},    {".sfs", prDouble, 1, 200},   {".dat", prDouble, 2, 0},
    };
    // Three channels of 100003 frames are 300009 values: two full pieces of 131072 and 37865 more.
    // As 131072 divides by neither 3 nor 5, a full piece would end inside a frame in the cases
    // with those channel counts.
    for (const TCase& c : cases) {
        const std::string label = std::string(c.Ext) + " " + std::to_string(c.Channels) + "x" + std::to_string(c.Frames);
        SCOPED_TRACE(label);
        // Sized once and never grown, because pointers keeps addresses of its elements.
        std::vector<TVec> channels(static_cast<size_t>(c.Channels));
        std::vector<const TVec*> pointers;
        std::vector<double> interleaved(size_t(c.Frames) * size_t(c.Channels));
        for (int ch = 0; ch < c.Channels; ++ch) {
            TVec& v = channels[size_t(ch)];
            v.Size(c.Frames);
            for (int i = 0; i < c.Frames; ++i) {
                // Whole numbers from -125 to 124, which each precision used here stores exactly,
                // even prByte. The 31 sets the channels apart, so swapped ones show: for i = 40,
                // channel 0 gets -95 and channel 1 gets -64.
                const double x = ((i * 7 + ch * 31) % 250) - 125;
                v.Values()[i] = static_cast<TSample>(x);
                interleaved[size_t(i) * size_t(c.Channels) + size_t(ch)] = x;
            }
            pointers.push_back(&v);
        }
        const std::string ours = scratch.Write("pieces" + std::string(c.Ext), std::string());
        const std::string whole = scratch.Write("whole" + std::string(c.Ext), std::string());
        SaveSignalFile(pointers, ours, c.Precision, 1000);
        auto w = MakeWriter(whole, c.Precision);
        SetBlock(*w, interleaved, c.Channels, 1000);
        w->SaveDataToFile(whole);
        // Compared whole (a difference would print megabytes).
        const std::vector<uint8_t> got = ReadBytes(ours);
        EXPECT_TRUE(got == ReadBytes(whole));
        // Both files start out empty, so two that were never written would compare equal. The case
        // with 0 frames must also leave something in its file.
        EXPECT_FALSE(got.empty());
        for (int ch = 0; ch < c.Channels; ++ch)
            for (int i = 0; i < c.Frames; i += 997)
                ASSERT_EQ(channels[size_t(ch)].Values()[i], static_cast<TSample>(((i * 7 + ch * 31) % 250) - 125));
    }
    // A complex vector is written as the real channel of its first Length stored values.
    TVec complexChannel, realChannel;
    // A complex vector of length 1000 stores 2000 numbers, real and imaginary parts in turn. Only
    // the first 1000 are saved, which are the parts of the first 500 pairs.
    complexChannel.Size(1000, true);
    realChannel.Size(1000);
    for (int i = 0; i < 2000; ++i) complexChannel.Values()[i] = static_cast<TSample>(i % 300);
    for (int i = 0; i < 1000; ++i) realChannel.Values()[i] = static_cast<TSample>(i % 300);
    SaveSignalFile({&complexChannel}, scratch("complex.dat"), prDouble, 1000);
    SaveSignalFile({&realChannel}, scratch("real.dat"), prDouble, 1000);
    const std::vector<uint8_t> fromComplex = ReadBytes(scratch("complex.dat"));
    EXPECT_FALSE(fromComplex.empty());
    EXPECT_TRUE(fromComplex == ReadBytes(scratch("real.dat")));
}

TEST(Persistence, PublishedPropertiesRoundTrip) {
    WriterStartup();
    auto w = MakeWriter("out.raw", prInt24);
    // Author, precision, rounding and AppendFile are given values unlike those of a new writer,
    // checked on fresh below, so back can have got them only from the stream.
    w->SetReFormat("0.00");
    w->SetImFormat("+0.00i");
    w->SetAuthorInfo("Lab 3");
    w->SetAppendFile(true);
    w->SetRounding(rnRound);
    TMemoryStream s;
    w->SaveToStream(s);
    // Saving leaves the position behind the data, so the stream is rewound before loading.
    s.SetPosition(0);
    TSignalWrite back(nullptr);
    back.LoadFromStream(s);
    EXPECT_EQ(back.FileName(), "out.raw");
    EXPECT_EQ(back.FileFormat(), ffRaw);
    EXPECT_EQ(back.Precision(), prInt24);
    EXPECT_EQ(back.ReFormat(), "0.00");
    EXPECT_EQ(back.ImFormat(), "+0.00i");
    EXPECT_EQ(back.AuthorInfo(), "Lab 3");
    EXPECT_TRUE(back.AppendFile());
    EXPECT_EQ(back.Rounding(), rnRound);
    TSignalWrite fresh(nullptr);
    EXPECT_EQ(fresh.AuthorInfo(), "Unknown");
    EXPECT_EQ(fresh.Precision(), prDouble);
    EXPECT_EQ(fresh.Rounding(), rnTrunc);
    EXPECT_FALSE(fresh.AppendFile());
}

}  // namespace test_writer_formats
}  // namespace
