// Every fixture format read whole and compared with the values of independent readers
// (struct layouts, scipy.io.wavfile, the wave module, libsndfile), and the parameters each
// opening step derives.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <fstream>

#include "numeric/core/errors.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_reading_formats {

using namespace reader_test;

namespace {

// One row is one record of one fixture. Records is the count the opened reader must report, so
// both rows of a two-record file carry 2, while Record picks which of the two is compared.
struct TCase {
    const char* File;
    int Record;  // -1: single-record format
    int Records;
    TFileFormat Format;
};

const TCase Cases[] = {
    {"two_records.dat", 0, 2, ffDat}, {"two_records.dat", 1, 2, ffDat}, {"one_record.bin", -1, 1, ffBin},
    {"two_records.dbn", 0, 2, ffDbn}, {"two_records.dbn", 1, 2, ffDbn}, {"values.raw", -1, 1, ffRaw},
    {"ints.pcm", -1, 1, ffPCM},       {"pairs.dbl", -1, 1, ffDbl},      {"signal.sfs", -1, 1, ffSfs},
    {"records.sgl", 0, 2, ffSgl},     {"records.sgl", 1, 2, ffSgl},     {"signal.asc", -1, 1, ffAsc},
    {"blank.asc", -1, 1, ffAsc},      {"matrix.txt", -1, 1, ffTxt},     {"u8_mono.wav", -1, 1, ffWav},
    {"s16_stereo.wav", -1, 1, ffWav}, {"s32_stereo.wav", -1, 1, ffWav}, {"f32_stereo.wav", -1, 1, ffWav},
    {"f64_mono.wav", -1, 1, ffWav},   {"s24_stereo.wav", -1, 1, ffWav}, {"ours_68.wav", -1, 1, ffWav},
    {"chunks.wav", -1, 1, ffWav},     {"ext24_three.wav", -1, 1, ffWav}, {"ext_float.wav", -1, 1, ffWav},
};

// The class is empty and only hands each row to the test through GetParam(). Instantiated tests
// run under the suite name Fixtures/ReadingFormats, which keeps them apart from the plain tests
// below that use the bare name.
class ReadingFormats : public ::testing::TestWithParam<TCase> {};

TEST_P(ReadingFormats, ValuesAndParameters) {
    const TCase& c = GetParam();
    // Expected values are stored per record: record 1 of two_records.dat is looked up as
    // "two_records.dat#1", and a single-record file by its bare name.
    const std::string key = c.Record < 0 ? c.File : std::string(c.File) + "#" + std::to_string(c.Record);
    const TExpected& e = Expected(key);
    auto r = MakeReader(Fixture(c.File));
    EXPECT_EQ(r->FileFormat(), c.Format);
    r->OpenFile();
    ASSERT_TRUE(r->FileIsOpen());
    EXPECT_EQ(r->NumberOfRecords(), c.Records);
    // Record 0 is checked without being selected, so its rows also require that opening a file
    // leaves the first record current.
    if (c.Record > 0) r->SetRecordNumber(c.Record);
    EXPECT_EQ(r->GetChannelCount(), e.Channels) << key;
    EXPECT_DOUBLE_EQ(r->SamplingFrequency(), e.Fs) << key;
    EXPECT_EQ(int(r->Precision()), e.Precision) << key;
    EXPECT_EQ(r->Complex(), e.Complex) << key;
    // Values holds a complex number as two entries but the reader counts it as one value, hence
    // the halving. For example, 16 stored numbers of a complex two-channel record are 8 values, or
    // 4 positions.
    const int valueCount = static_cast<int>(e.Values.size()) / (e.Complex ? 2 : 1);
    EXPECT_EQ(r->RecordLength(), valueCount / e.Channels) << key;
    EXPECT_DOUBLE_EQ(r->RecordTime(), double(r->RecordLength()) / e.Fs) << key;

    // One block two frames longer than the record: the rest is zero.
    ReadBlock(*r, 0, static_cast<int>(r->RecordLength()) + 2);
    // Length() counts the values of all channels and a complex pair once, so two extra frames add
    // 2 * Channels. The buffer itself is indexed by single numbers, which is why the padding loop
    // below doubles its limit for complex data.
    ASSERT_EQ(r->Length(), valueCount + 2 * e.Channels);
    const TSample* v = r->Data().Values();
    const int stored = static_cast<int>(e.Values.size());
    for (int i = 0; i < stored; ++i) ASSERT_TRUE(Holds(v[i], e.Values[size_t(i)])) << key << " value " << i << ": " << v[i];
    const int total = r->Length() * (e.Complex ? 2 : 1);
    for (int i = stored; i < total; ++i) EXPECT_EQ(v[i], 0) << key << " padding " << i;
    // A read can set the rate again from the file, as one_record.bin shows further down, so the
    // rate is compared a second time.
    EXPECT_DOUBLE_EQ(r->SamplingFrequency(), e.Fs) << key << " after reading";
}

// Tests get the index of their row as name suffix, so a new row in the middle renumbers the later
// ones. The key in the failure messages is what identifies the file and record.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadingFormats, ::testing::ValuesIn(Cases));

TEST(ReadingFormats, BlocksAtEveryPositionMatchTheRecord) {
    // Stream-based, text and WAV paths alike: a 7-frame block anywhere equals the slice.
    for (const char* file : {"s16_stereo.wav", "u8_mono.wav", "s24_stereo.wav", "two_records.dbn", "matrix.txt"}) {
        // Only the .dbn file has its expected values filed per record, and "#0" is the record that
        // is current after opening.
        const TExpected& e = Expected(std::string(file) + (std::string(file) == "two_records.dbn" ? "#0" : ""));
        auto r = MakeReader(Fixture(file));
        r->OpenFile();
        const int64_t frames = r->RecordLength();
        // The last three positions cross or pass the end: frames - 3 gives three stored frames and
        // four of zeros, frames and frames + 5 give zeros only.
        for (int64_t p : {int64_t(0), int64_t(1), frames / 2, frames - 3, frames, frames + 5}) {
            ReadBlock(*r, p, 7);
            for (int i = 0; i < r->Length(); ++i) {
                // Values are interleaved by channel: in a stereo file, value 3 of a block at
                // position 10 is entry 23, the second channel of frame 11.
                const int64_t k = p * e.Channels + i;
                const double want = k < int64_t(e.Values.size()) ? e.Values[size_t(k)] : 0.0;
                ASSERT_TRUE(Holds(r->Data().Values()[i], want)) << file << " at " << p << " value " << i;
            }
            // The position is kept as asked even beyond the end of the record, not pulled back to
            // the last frame.
            EXPECT_EQ(r->RecordPosition(), p);
        }
    }
}

TEST(ReadingFormats, EightBitMidpointAndSixteenBitMinimum) {
    // 128 in an 8-bit file reads as 0; -32768 in a 16-bit file as -32768.
    const std::vector<uint8_t> bytes = ReadBytes(Fixture("ours_68.wav"));
    // These two checks pin the fixture, not the reader: the little-endian bytes 00 80 form 0x8000,
    // which is -32768 as a signed 16-bit number.
    ASSERT_EQ(bytes[68], 0x00);
    ASSERT_EQ(bytes[69], 0x80);
    auto r = MakeReader(Fixture("ours_68.wav"));
    ReadBlock(*r, 0, 1);
    EXPECT_EQ(r->Data().Values()[0], TSample(-32768));

    TScratch scratch;
    std::vector<uint8_t> u8 = ReadBytes(Fixture("u8_mono.wav"));
    const size_t data = 44;
    // 8-bit WAV samples are unsigned with their midpoint at 128, so 128, 0 and 255 must arrive as
    // 0, -128 and 127.
    u8[data] = 128;
    u8[data + 1] = 0;
    u8[data + 2] = 255;
    auto r8 = MakeReader(scratch.Write("mid.wav", u8));
    ReadBlock(*r8, 0, 3);
    EXPECT_EQ(r8->Data().Values()[0], 0);
    EXPECT_EQ(r8->Data().Values()[1], -128);
    EXPECT_EQ(r8->Data().Values()[2], 127);

    // A block of many pieces of a file that ends before its data chunk does: every byte
    // read comes back less 128, the missing ones as 0.
    const uint32_t claimed = 300000, held = 250000;
    std::vector<uint8_t> big(u8.begin(), u8.begin() + data);
    // The RIFF size covers the file less its first 8 bytes, so with a 44-byte header it is the
    // data size plus 36. Both sizes are copied in host byte order, which matches the format on a
    // little-endian machine.
    const uint32_t riff = claimed + 36;
    std::memcpy(big.data() + 4, &riff, 4);
    std::memcpy(big.data() + 40, &claimed, 4);
    // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3, expected back as -125. Since 7
    // is odd, all 256 byte values occur before the pattern repeats, and a piece shifted by a few
    // bytes shows up as mismatches.
    for (uint32_t i = 0; i < held; ++i) big.push_back(static_cast<uint8_t>(i * 7));
    auto whole = MakeReader(scratch.Write("short.wav", big));
    ReadBlock(*whole, 0, static_cast<int>(claimed));
    // Mismatches are counted so that a broken read gives one failure and not up to 300000.
    int wrong = 0;
    for (uint32_t i = 0; i < claimed; ++i)
        wrong += whole->Data().Values()[i] != (i < held ? TSample(int(uint8_t(i * 7)) - 128) : TSample(0));
    EXPECT_EQ(wrong, 0);
}

TEST(ReadingFormats, DescriptionsOfOpenFiles) {
    struct Row {
        const char* file;
        const char* tag;
        const char* description;
    };
    // The strings are compared exactly, including the trailing blank in descriptions such as
    // "44100Hz, 16bit, 2ch ". WAV files appear in both styles of description, so the extension
    // alone does not tell which one to expect.
    const Row rows[] = {
        {"two_records.dat", "Binary DAT", "1000 Hz, integer, 2 bytes, Ch: 2, Records: 2"},
        {"one_record.bin", "Binary BIN", "1000 Hz, float, 4 bytes, Ch: 1, Records: 1"},
        {"records.sgl", "Text SGL", "10 Hz, float, 8 bytes, Ch: 1, Records: 2"},
        {"values.raw", "", "8000 Hz, integer, 2 bytes, Ch: 2, Records: 1"},
        {"s32_stereo.wav", "PCM WAV", "48000 Hz, integer, 4 bytes, Ch: 2, Records: 1"},
        {"f32_stereo.wav", "PCM WAV", "48000 Hz, float, 4 bytes, Ch: 2, Records: 1"},
        {"s16_stereo.wav", "Signed 16 bit PCM", "44100Hz, 16bit, 2ch "},
        {"f64_mono.wav", "64 bit float", "22050Hz, 64bit float, 1ch "},
        {"ext24_three.wav", "Extended format", "32000Hz, 24bit, 3ch "},
    };
    for (const Row& row : rows) {
        auto r = MakeReader(Fixture(row.file));
        // Both texts are empty until the file is opened, even though the file name is already set.
        EXPECT_EQ(r->FormatTagDescription(), "");
        EXPECT_EQ(r->FormatDescription(), "");
        r->OpenFile();
        EXPECT_EQ(r->FormatTagDescription(), row.tag) << row.file;
        EXPECT_EQ(r->FormatDescription(), row.description) << row.file;
    }
}

TEST(ReadingFormats, HeaderFileGivesTheRawParameters) {
    auto r = MakeReader(Fixture("values.raw"));
    r->OpenFile();
    EXPECT_EQ(r->SamplingFrequency(), 8000);
    EXPECT_EQ(r->GetChannelCount(), 2);
    EXPECT_EQ(r->Precision(), prSmallInt);
    EXPECT_TRUE(r->Complex());
    EXPECT_EQ(r->BandWidthL(), 100);
    EXPECT_TRUE(r->RawFileFormat());
    // A raw file without side file keeps what the reader holds; a rate of 0 becomes 1 Hz.
    auto n = MakeReader(Fixture("noheader.raw"));
    n->SetSamplingFrequency(0);
    n->OpenFile();
    EXPECT_EQ(n->Precision(), prDouble);
    EXPECT_EQ(n->SamplingFrequency(), 1);
    EXPECT_EQ(n->RecordLength(), 3);
    // Precision is taken only for the formats that store it in the side file.
    n->SetPrecision(prSmallInt);
    EXPECT_EQ(n->Precision(), prSmallInt);
    auto w = MakeReader(Fixture("s16_stereo.wav"));
    // This reader is never opened, so prDouble is what it held from the start and the setter
    // leaves it alone.
    w->SetPrecision(prByte);
    EXPECT_EQ(w->Precision(), prDouble);
}

TEST(ReadingFormats, RawSamplingFrequencySetterKeepsRecordTime) {
    auto r = MakeReader(Fixture("ints.pcm"));
    r->OpenFile();
    r->SetSamplingFrequency(2);
    EXPECT_EQ(r->RecordTime(), 2.0);  // 4 positions at 2 Hz
    // For a raw file the rate that was set must survive a read.
    ReadBlock(*r, 1, 1);
    EXPECT_EQ(r->SamplingFrequency(), 2);
    // A non-raw file takes its own rate back at the next read.
    auto d = MakeReader(Fixture("one_record.bin"));
    d->OpenFile();
    d->SetSamplingFrequency(3);
    ReadBlock(*d, 0, 2);
    // 0.005f is slightly less than 0.005, so five positions give a rate slightly above 1000 Hz. A
    // plain 1000 would fail this comparison.
    EXPECT_DOUBLE_EQ(d->SamplingFrequency(), 5 / double(0.005f));  // the duration is stored as float32
}

TEST(ReadingFormats, RecordSelection) {
    auto r = MakeReader(Fixture("two_records.dat"));
    r->SetRecordNumber(1);  // closed: no effect
    EXPECT_EQ(r->RecordNumber(), 0);
    r->OpenFile();
    // Record numbers are clamped to the records present: with two of them, 5 selects record 1 and
    // -3 selects record 0.
    r->SetRecordNumber(5);
    EXPECT_EQ(r->RecordNumber(), 1);
    EXPECT_TRUE(r->Complex());
    // The test has placed no block itself, so the position 0 comes from selecting the record.
    EXPECT_EQ(r->RecordPosition(), 0);
    r->SetRecordNumber(-3);
    EXPECT_EQ(r->RecordNumber(), 0);
    EXPECT_EQ(r->GetChannelCount(), 2);
}

}  // namespace

namespace {

TEST(ReadingFormats, PositionsBeyond2To31Frames) {
    // A sparse 8-bit mono WAV of 2.2e9 frames: reading, positions and frame counts stay
    // exact past 2^31.
    TScratch scratch;
    std::vector<uint8_t> head = ReadBytes(Fixture("u8_mono.wav"));
    head.resize(44);
    const uint32_t data = 2200000000u;
    const uint32_t riff = data + 36;
    std::memcpy(head.data() + 4, &riff, 4);
    std::memcpy(head.data() + 40, &data, 4);
    const std::string path = scratch.Write("huge.wav", head);
    // Growing the file fills it with zero bytes, which take no disk space where the file system
    // supports holes. They read as -128.
    std::filesystem::resize_file(path, 44 + uint64_t(data));
    const int64_t far = 2147483648LL + 1000;
    {
        // Opening for both input and output keeps the existing content, whereas output alone would
        // truncate the file. The enclosing block closes the stream, so the bytes are written out
        // before the reader opens the file.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(44 + far);
        // These bytes read as 0, 127 and -128. The first two differ from the -128 of the
        // surrounding zeros, so a position cut to 32 bits would miss them.
        const char bytes[3] = {char(0x80), char(0xFF), char(0x00)};
        f.write(bytes, 3);
    }
    auto r = MakeReader(path);
    r->OpenFile();
    EXPECT_EQ(r->RecordLength(), int64_t(data));
    ReadBlock(*r, far, 4);
    EXPECT_EQ(r->RecordPosition(), far);
    EXPECT_EQ(r->Data().Values()[0], 0);
    EXPECT_EQ(r->Data().Values()[1], 127);
    EXPECT_EQ(r->Data().Values()[2], -128);
    EXPECT_EQ(r->SamplesLeft(), int64_t(data) - far);
    // 2200000000 divides evenly by the block of 4 frames, giving 550000000 blocks with no partial
    // one at the end.
    EXPECT_EQ(r->MaxFrames(), int64_t(data) / 4);
    EXPECT_EQ(r->FrameNumber(), far / 4);
    // The time, about 268435.581 s, has no exact binary form, so converting it back at 8000 Hz
    // must still land on the same frame.
    r->SetRecordTimePosition(double(far) / 8000);
    EXPECT_EQ(r->RecordPosition(), far);
}

}  // namespace

namespace {

TEST(ReadingFormats, PcmAndFloatWavEqualLibsndfileWithoutNormalisation) {
    // libsndfile reads integer data unnormalised as the integer codes (8-bit offset to
    // signed), the same units the reader delivers.
    for (const char* file : {"u8_mono.wav", "s16_stereo.wav", "s24_stereo.wav", "s32_stereo.wav", "f32_stereo.wav",
                             "f64_mono.wav", "ours_68.wav", "chunks.wav", "ext24_three.wav", "ext_float.wav"}) {
        // libsndfile expects the format field to be zero when it opens an ordinary file for
        // reading, so the struct is cleared first.
        SF_INFO info{};
        SNDFILE* f = sf_open(Fixture(file).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << file;
        // By default libsndfile scales integer samples to the range -1 to 1 when reading doubles.
        // This has to be switched off before the read.
        sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        std::vector<double> ref(static_cast<size_t>(info.frames * info.channels));
        ASSERT_EQ(sf_readf_double(f, ref.data(), info.frames), info.frames);
        sf_close(f);
        auto r = MakeReader(Fixture(file));
        r->OpenFile();
        // Equal length and channel count are required first, because the loop below indexes the
        // reader's block by the size of the reference.
        ASSERT_EQ(r->RecordLength(), info.frames) << file;
        ASSERT_EQ(r->GetChannelCount(), info.channels) << file;
        ReadBlock(*r, 0, static_cast<int>(info.frames));
        for (size_t i = 0; i < ref.size(); ++i) ASSERT_TRUE(Holds(r->Data().Values()[i], ref[i])) << file << " " << i;
    }
}

}  // namespace

}  // namespace test_reading_formats
}  // namespace
