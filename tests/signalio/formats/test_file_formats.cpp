// The format table, the text-line cleaning, the .header side file, the record walk of
// the binary record formats and the RIFF chunk walker, on bytes made in the test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/header_file.h"
#include "signalio/formats/record_files.h"
#include "signalio/formats/wave_format.h"
#include "tests/signalio/formats/codec_fixtures.h"

namespace {
namespace test_file_formats {

namespace {

// Little-endian bytes, appended piece by piece.
struct TBytes {
    // Tests splice, cut and grow this vector directly, so records and chunks can be joined or
    // damaged at any byte.
    std::vector<uint8_t> b;
    // The argument's static type sets the width written: int32_t(2) takes four bytes, 0.0 takes
    // eight and 0.0f four. Callers cast each literal to the field's exact type, since a wrong type
    // would shift all fields after it.
    template <class T>
    TBytes& operator<<(T v) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    // Appends the characters without the closing NUL, so a four-letter chunk id takes exactly four
    // bytes.
    TBytes& Text(const char* s) {
        b.insert(b.end(), s, s + std::strlen(s));
        return *this;
    }
};

// Only the library's Exception is caught; anything else escapes and fails the test. When f raises
// nothing, the fixed text returned differs from the messages the tests expect, so a missing
// exception shows up as a failed comparison.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

TEST(FileFormatTable, ExtensionsNamesAndOrdinals) {
    struct Row {
        const char* ext;
        TFileFormat format;
        int ordinal;
        const char* name;
        bool raw;
    };
    const Row rows[] = {{".dat", ffDat, 0, "Binary DAT", false}, {".sgl", ffSgl, 1, "Text SGL", false},
                        {".bin", ffBin, 2, "Binary BIN", false}, {".wav", ffWav, 3, "PCM WAV", false},
                        {".sfs", ffSfs, 4, "Text SFS", false},   {".asc", ffAsc, 5, "Text ASC", false},
                        {".dbn", ffDbn, 6, "Binary DBN", false}, {".dbl", ffDbl, 7, "", true},
                        {".raw", ffRaw, 8, "", true},            {".pcm", ffPCM, 9, "", true},
                        {".txt", ffTxt, 10, "", true}};
    for (const Row& r : rows) {
        EXPECT_EQ(ExtToFileFormat(r.ext), r.format) << r.ext;
        // The number is pinned apart from the name, so reordering the enum fails here even if both
        // mappings still agree with each other.
        EXPECT_EQ(static_cast<int>(r.format), r.ordinal);
        EXPECT_EQ(FileFormatToExt(r.format), r.ext);
        EXPECT_EQ(FileFormatName(r.format), r.name);
        EXPECT_EQ(IsRawFileFormat(r.format), r.raw);
    }
    // 11 is one past the last ordinal in the table. The two-argument form must leave the caller's
    // string as it was, hence a start value that is no extension.
    std::string keep = "unchanged";
    FileFormatToExt(static_cast<TFileFormat>(11), keep);
    EXPECT_EQ(keep, "unchanged");
}

TEST(FileFormatTable, UnknownExtensionsRaise) {
    // The lookup needs the dot and the exact lower case: ".WAV" and "wav" are refused just like an
    // extension nobody knows.
    for (const char* ext : {".xyz", ".WAV", "wav", ""}) {
        try {
            ExtToFileFormat(ext);
            // Reached only when nothing was raised. ADD_FAILURE does not end the test, so the
            // remaining extensions are still tried.
            ADD_FAILURE() << ext;
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), std::string("Unknown file file format extension: ") + ext);
        }
    }
}

TEST(FileFormatTable, DialogFilter) {
    // Bars separate descriptions from patterns in turn, so one bar lost or added would shift each
    // pair after it.
    EXPECT_STREQ(SignalFileFilter,
                 "Binary multi precision records (*.dat)|*.dat|Single column ASCII (*.sfs)|*.sfs|Two column ASCII "
                 "(*.asc)|*.asc|Windows PCM (*.wav)|*.wav|Raw PCM (*.raw)|*.raw|Raw PCM (*.pcm)|*.pcm|Text "
                 "(*.txt)|*.txt|All known file extensions|*.dat;*.sfs;*.asc;*.wav;*.raw;*.pcm;*.txt|All files "
                 "(*.*)|*.*");
}

TEST(CleanTextLine, Cases) {
    const std::pair<std::string, std::string> cases[] = {
        {"1,5\t2,5\tword", "1,5\t2,5     "},     // trailing tab and word blanked
        {"\t\t1\t\t2", "  1\t 2"},              // leading tabs and a second tab become blanks
        {"Time\tValue", "Time\tValue"},          // 'i' and 'e' are number characters: kept
        {"prose only", "prose     "},  // only what follows the last number character goes
        {"what a day", ""},
        {"a 1 b", "a 1  "},
        {"1.5e3\t-2i", "1.5e3\t-2i"},
        {"", ""},
        {"NAN\tx", "NAN  "},                     // the names of NaN and infinity stay
        {"\t-inf\tnan\tend", " -inf\tnan\te  "},
        {"1,5\t2,5\tbanana", "1,5\t2,5       "},   // only whole numbers are names: "banana" goes
        {"nan\tinfo", "nan\ti   "},            // "info" is a word; its "i" is a number character
        {"1+NANi\t-INF", "1+NANi\t-INF"},
    };
    // Blanking replaces characters one for one, so the line keeps its length: in the first case
    // the tab and the four letters of "word" become five blanks. A line with no number character
    // at all, such as "what a day", comes back empty instead.
    for (const auto& [in, want] : cases) {
        std::string line = in;
        CleanTextLine(line);
        EXPECT_EQ(line, want) << in;
    }
}

TEST(HeaderFile, PinnedLinesAndOptionalFifth) {
    TStringList lines;
    lines.SetText("Sampling frequency = 8000\nNumber of channels = 2\nPrecision = 4\nComplex = TRUE \n");
    // Lines are taken by position, not by the words before the equals sign; the "x=" lines further
    // down read just as well. The flag's upper case and trailing blank are accepted too.
    THeaderFile h = ReadHeaderLines(lines);
    EXPECT_EQ(h.SamplingFrequency, 8000);
    EXPECT_EQ(h.ChannelCount, 2);
    EXPECT_EQ(h.Precision, prSmallInt);
    EXPECT_TRUE(h.Complex);
    EXPECT_FALSE(h.HasBandWidthL);
    // The fifth line is optional, and its presence is reported by HasBandWidthL. A decimal comma
    // is read as a point, so "12,5" gives 12.5.
    lines.Add("Bandwidth start = 12,5");
    h = ReadHeaderLines(lines);
    EXPECT_TRUE(h.HasBandWidthL);
    EXPECT_EQ(h.BandWidthL, 12.5);
    // A number for the complex flag; a rate of 0 reads as 1 Hz.
    lines.SetText("x=0\nx=1\nx=0\nx= 0 \n");
    h = ReadHeaderLines(lines);
    EXPECT_EQ(h.SamplingFrequency, 1);
    EXPECT_FALSE(h.Complex);
}

TEST(HeaderFile, ErrorsNameTheLine) {
    TStringList lines;
    lines.SetText("a=1\nb=1\nc=1\n");
    // These three lines are one short of the minimum, so the error is about the count and names no
    // line.
    EXPECT_EQ(MessageOf([&] { ReadHeaderLines(lines); }), "The header file must have 4 or more!");
    const std::pair<const char*, int> bad[] = {
        {"Sampling frequency = abc\nn=1\np=0\nc=false\n", 1}, {"f=-5\nn=1\np=0\nc=false\n", 1},
        {"f=NAN\nn=1\np=0\nc=false\n", 1},                   {"f=1\nn=0\np=0\nc=false\n", 2},
        {"f=1\nn=70000\np=0\nc=false\n", 2},
        {"f=1\nn=1\nPrecision = 11\nc=false\n", 3},          {"f=1\nn=1\np=-1\nc=false\n", 3},
        {"f=1\nn=1\np=0\nc=maybe\n", 4},
    };
    // Each text has a single bad line among good ones, so the number in the message shows which
    // line was refused. Precision 11 is one above prInt24, which is written as 10 in the next
    // test.
    for (const auto& [text, line] : bad) {
        lines.SetText(text);
        const std::string m = MessageOf([&] { ReadHeaderLines(lines); });
        // Only the start of the message is compared; the underlying error's own words follow it
        // and are not pinned. The message counts lines from 1 while Strings counts from 0, hence
        // line - 1.
        const std::string lead = "Error occured while reading the header file at line number " + std::to_string(line) +
                                 ". The line contains \" " + lines.Strings(line - 1) +
                                 " \" and raised the error message: ";
        EXPECT_EQ(m.substr(0, lead.size()), lead) << text;
    }
}

TEST(HeaderFile, WrittenLinesReadBack) {
    THeaderFile h;
    h.SamplingFrequency = 44100;
    h.ChannelCount = 3;
    h.Precision = prInt24;
    h.Complex = true;
    // HasBandWidthL is not set here, yet the fifth line is expected in the output.
    h.BandWidthL = 250;
    TStringList lines;
    WriteHeaderLines(h, lines);
    EXPECT_EQ(lines.Text(),
              "Sampling frequency = 44100\r\nNumber of channels = 3\r\nPrecision = 10\r\nComplex = true\r\n"
              "Bandwidth start = 250\r\n");
    const THeaderFile back = ReadHeaderLines(lines);
    EXPECT_EQ(back.ChannelCount, 3);
    EXPECT_EQ(back.Precision, prInt24);
    EXPECT_TRUE(back.Complex);
    EXPECT_EQ(back.BandWidthL, 250);
    // Only the extension is replaced; folder and base name stay, which puts the side file next to
    // its data.
    EXPECT_EQ(HeaderFileName("/a/b/sig.raw"), "/a/b/sig.header");
}

// ---- record walk -------------------------------------------------------------------

TBytes DatRecord(int32_t n, double fs, int32_t precision, int32_t complexFlag, int32_t channels, int valueBytes) {
    TBytes r;
    // The header takes 4 + 8 + 4 + 4 + 4 = 24 bytes with no padding, the figure the offsets in the
    // tests below rest on. The count n covers the values of all channels together, not frames.
    r << n << fs << precision << complexFlag << channels;
    // A negative n would turn into a huge size when converted to size_t, so it gets no data; the
    // header still carries the negative count for the corruption test.
    r.b.resize(r.b.size() + static_cast<size_t>(n > 0 ? n : 0) * valueBytes, 0);
    return r;
}

TEST(RecordFiles, CountsAndFindsRecords) {
    // Six values of 2 bytes make 12 bytes of data, so the second record starts at 24 + 12 = 36 and
    // its data at 60. That record is complex double, which doubles the value size to 16 bytes.
    TBytes f = DatRecord(6, 1000, prSmallInt, 0, 2, 2);
    const TBytes r1 = DatRecord(3, 250.5, prDouble, 1, 1, 16);
    f.b.insert(f.b.end(), r1.b.begin(), r1.b.end());
    TMemoryStream s(f.b);
    EXPECT_EQ(CountRecords(s, ffDat), 2);
    TRecordInfo r;
    ASSERT_TRUE(FindRecord(s, ffDat, 1, r));
    EXPECT_EQ(r.Offset, 24 + 12);
    EXPECT_EQ(r.DataOffset, 36 + 24);
    EXPECT_EQ(r.Count, 3);
    EXPECT_TRUE(r.Complex);
    EXPECT_EQ(r.ValueBytes(), 16);
    EXPECT_EQ(RecordSamplingFrequency(r, ffDat, 1), 250.5);
    // Records count from 0, so index 2 is one past the end: that gives false, not an exception.
    EXPECT_FALSE(FindRecord(s, ffDat, 2, r));
}

TEST(RecordFiles, LastRecordCutToWholeFrames) {
    TBytes f = DatRecord(100, 1000, prSmallInt, 0, 3, 2);
    // 47 data bytes remain. They would hold 23 whole values, but a frame is 3 channels of 2 bytes,
    // so Count stops at 7 x 3 = 21 while StoredCount keeps the header's 100.
    f.b.resize(24 + 2 * 3 * 7 + 5);  // 7 whole frames and a part of the 8th
    TMemoryStream s(f.b);
    TRecordInfo r;
    ASSERT_TRUE(FindRecord(s, ffDat, 0, r));
    EXPECT_EQ(r.StoredCount, 100);
    EXPECT_EQ(r.Count, 21);
    EXPECT_EQ(r.Frames(), 7);
    // A header cut short is no record.
    f.b.resize(20);
    TMemoryStream s2(f.b);
    EXPECT_EQ(CountRecords(s2, ffDat), 0);
}

TEST(RecordFiles, CorruptedHeadersNameRecordAndOffset) {
    struct Case {
        TBytes second;
        const char* text;
    };
    const Case cases[] = {
        {DatRecord(-4, 1000, prDouble, 0, 1, 8), "Record 1 at byte offset 56: the value count -4 is negative"},
        {DatRecord(2, 1000, prDouble, 0, 0, 8), "Record 1 at byte offset 56: the channel count 0 is below 1"},
        {DatRecord(2, 1000, prDouble, 0, 4161536, 8),
         "Record 1 at byte offset 56: the channel count 4161536 is above 65535"},
        {DatRecord(2, 1000, 11, 0, 1, 8), "Record 1 at byte offset 56: precision 11 is not a sample format (0..10)"},
        {DatRecord(2, 1000, -1, 0, 1, 8), "Record 1 at byte offset 56: precision -1 is not a sample format (0..10)"},
        {DatRecord(2, 1000, prDouble, 2, 1, 8), "Record 1 at byte offset 56: the complex flag 2 is neither 0 nor 1"},
    };
    for (const Case& c : cases) {
        // A good record of 24 + 4 x 8 = 56 bytes comes first, which is why each message says
        // record 1 at offset 56. Counting alone must raise: the walk checks each header it passes,
        // because the next offset depends on it.
        TBytes f = DatRecord(4, 1000, prDouble, 0, 1, 8);
        f.b.insert(f.b.end(), c.second.b.begin(), c.second.b.end());
        TMemoryStream s(f.b);
        EXPECT_EQ(MessageOf([&] { CountRecords(s, ffDat); }), c.text);
    }
}

TEST(RecordFiles, RatesThatAreNotPositiveAndFinite) {
    for (double fs : {0.0, -1.0, 1.0 / 0.0, 0.0 / 0.0}) {
        TBytes f = DatRecord(2, fs, prDouble, 0, 1, 8);
        TMemoryStream s(f.b);
        TRecordInfo r;
        // A bad rate does not stop the walk, as the data can still be located. It is refused only
        // when the sampling frequency is asked for.
        ASSERT_TRUE(FindRecord(s, ffDat, 0, r));
        EXPECT_THROW(RecordSamplingFrequency(r, ffDat, 0), EKorvaneException) << fs;
    }
    TBytes bin;
    // This format stores a float duration after the count where ffDat has a rate, and the sampling
    // frequency is derived from it, so a duration of 0 cannot give one.
    bin << int32_t(2) << 0.0f << 1.0f << 2.0f;
    TMemoryStream s(bin.b);
    TRecordInfo r;
    ASSERT_TRUE(FindRecord(s, ffBin, 0, r));
    EXPECT_EQ(MessageOf([&] { RecordSamplingFrequency(r, ffBin, 0); }),
              "Record 0 at byte offset 0: the duration 0 gives no valid sampling frequency");
}

TEST(RecordFiles, EmptyRecordsStepForward) {
    // Records of 0 values still advance by their header: the walk ends.
    TBytes f;
    // Each record is just a 12-byte header, a count and a double. A walk that advanced by the data
    // size alone would stay at offset 0 for ever.
    for (int i = 0; i < 5; ++i) f << int32_t(0) << 0.0;
    TMemoryStream s(f.b);
    EXPECT_EQ(CountRecords(s, ffDbn), 5);
}

// ---- RIFF -------------------------------------------------------------------------

TBytes Chunk(const char* id, const TBytes& body) {
    TBytes c;
    // The size field holds the body's length without the pad byte, so a reader must round odd
    // sizes up to find the next chunk.
    c.Text(id) << uint32_t(body.b.size());
    c.b.insert(c.b.end(), body.b.begin(), body.b.end());
    if (body.b.size() % 2) c.b.push_back(0);
    return c;
}

TBytes Format(uint16_t tag, uint16_t ch, uint32_t rate, uint32_t avg, uint16_t align, uint16_t bits) {
    TBytes f;
    // The parameter types give the field widths: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the plain
    // format record without a cbSize field.
    f << tag << ch << rate << avg << align << bits;
    return f;
}

TBytes Riff(std::initializer_list<TBytes> chunks, int64_t sizeField = -1) {
    TBytes body;
    body.Text("WAVE");
    for (const TBytes& c : chunks) body.b.insert(body.b.end(), c.b.begin(), c.b.end());
    TBytes r;
    // The size counts "WAVE" and the chunks but not the eight bytes of "RIFF" and the size itself.
    // A negative sizeField means the true size.
    r.Text("RIFF") << uint32_t(sizeField < 0 ? body.b.size() : uint64_t(sizeField));
    r.b.insert(r.b.end(), body.b.begin(), body.b.end());
    return r;
}

TBytes Samples(int n) {
    TBytes d;
    for (int i = 0; i < n; ++i) d << int16_t(i);
    return d;
}

TEST(RiffWalker, ChunksAnywhereAndPadBytes) {
    TBytes odd;
    odd.Text("abc");
    // The data body starts at 12 + 8 = 20, after the RIFF header and its own chunk header. The
    // format comes last, so the walker must go on past the data, and past the pad byte of the
    // 3-byte junk chunk, or it would look for "fmt " one byte early.
    const TBytes file = Riff({Chunk("data", Samples(4)), Chunk("junk", odd), Chunk("fmt ", Format(1, 2, 8000, 32000, 4, 16))});
    TMemoryStream s(file.b);
    const TWaveChunks w = ParseWaveFile(s);
    EXPECT_EQ(w.DataOffset, 20);
    EXPECT_EQ(w.DataSize, 8);
    EXPECT_EQ(w.Format.Channels(), 2);
    EXPECT_EQ(w.Format.StoredBytes, 16);
    EXPECT_EQ(WavePrecision(w.Format), prSmallInt);
}

TEST(RiffWalker, DataSizesBeyondTheFile) {
    for (uint32_t claimed : {0u, 0xFFFFFFFFu, 1000u}) {
        TBytes data;
        data.Text("data") << claimed;
        data.b.insert(data.b.end(), 12, 0);
        // The data chunk is appended after Riff has written its size, so it also lies outside the
        // size the RIFF header states. Whatever the chunk claims, even 0, the size becomes the 12
        // bytes really left in the file.
        TBytes file = Riff({Chunk("fmt ", Format(1, 1, 8000, 16000, 2, 16))});
        file.b.insert(file.b.end(), data.b.begin(), data.b.end());
        TMemoryStream s(file.b);
        EXPECT_EQ(ParseWaveFile(s).DataSize, 12) << claimed;
    }
}

TEST(RiffWalker, KeepsAtMost129FormatBytes) {
    TBytes big = Format(0x11, 1, 8000, 4055, 256, 4);
    big.b.resize(300, 0x5A);
    const TBytes file = Riff({Chunk("fmt ", big), Chunk("data", Samples(2))});
    TMemoryStream s(file.b);
    const TWaveChunks w = ParseWaveFile(s);
    EXPECT_EQ(w.Format.StoredBytes, 129);
    // Only 129 bytes are kept, but the walker still steps over all 300: stepping by the kept
    // length would land inside the filler and miss the data chunk.
    EXPECT_EQ(w.DataOffset, 12 + 8 + 300 + 8);
}

TEST(RiffWalker, DamagedFilesRaise) {
    struct Case {
        TBytes file;
        const char* text;
    };
    TBytes notRiff;
    notRiff.Text("RIFX") << uint32_t(4);
    notRiff.Text("WAVE");
    // The first three cases share one message: no RIFF header, no format chunk and no data chunk.
    // The others have the chunks but a format record that is too short or has a zero in a field
    // that must not be zero.
    const Case cases[] = {
        {notRiff, "Error in mmIoDescend!"},
        {Riff({Chunk("data", Samples(2))}), "Error in mmIoDescend!"},
        {Riff({Chunk("fmt ", Format(1, 1, 8000, 16000, 2, 16))}), "Error in mmIoDescend!"},
        {Riff({Chunk("fmt ", Format(1, 0, 8000, 16000, 2, 16)), Chunk("data", Samples(2))}), "nChannels is 0"},
        {Riff({Chunk("fmt ", Format(1, 1, 0, 16000, 2, 16)), Chunk("data", Samples(2))}), "nSamplesPerSec is 0"},
        {Riff({Chunk("fmt ", Format(1, 1, 8000, 16000, 0, 16)), Chunk("data", Samples(2))}), "nBlockAlign is 0"},
        {Riff({Chunk("fmt ", TBytes() << uint16_t(1) << uint16_t(1)), Chunk("data", Samples(2))}),
         "the \"fmt \" chunk holds 4 bytes, fewer than the 16 of its fields"},
        {Riff({Chunk("fmt ", Format(0xFFFE, 1, 8000, 16000, 2, 16)), Chunk("data", Samples(2))}),
         "the extensible \"fmt \" chunk holds 16 bytes, fewer than the 40 of its fields"},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.file.b);
        EXPECT_EQ(MessageOf([&] { ParseWaveFile(s); }), c.text);
    }
}

TEST(RiffWalker, PrecisionByContainer) {
    struct Case {
        uint16_t tag, ch, align, bits;
        int precision;  // -1: refused
    };
    // The bytes per value, align / ch, choose the precision rather than the bit count: 12 bits in
    // 2 bytes is prSmallInt and 20 bits in 3 bytes is prInt24. The tag then separates integers
    // from floats of 4 bytes. The last case is refused because 3 bytes do not divide between 2
    // channels.
    const Case cases[] = {
        {1, 1, 1, 8, prByte},     {1, 2, 4, 16, prSmallInt}, {1, 1, 2, 12, prSmallInt}, {1, 2, 6, 24, prInt24},
        {1, 1, 3, 20, prInt24},   {1, 1, 4, 32, prInteger},  {3, 2, 8, 32, prSingle},   {3, 1, 8, 64, prDouble},
        {1, 1, 8, 64, -1},        {1, 1, 5, 40, -1},         {1, 2, 3, 12, -1},
    };
    for (const Case& c : cases) {
        TACMWaveFormat f;
        f.SetFormatTag(c.tag);
        f.SetChannels(c.ch);
        f.SetBlockAlign(c.align);
        f.SetBitsPerSample(c.bits);
        if (c.precision < 0)
            EXPECT_THROW(WavePrecision(f), EKorvaneException) << c.align << "/" << c.ch;
        else
            EXPECT_EQ(WavePrecision(f), c.precision) << c.align << "/" << c.ch;
    }
}

// ---- the converter's texts and delivery format ----------------------------------------

TEST(AcmConverter, DeliveryFormatAndTexts) {
    TACMConverter acm;
    // Float samples need no decoding, so the suggested delivery format is the source format
    // itself. The block is 2 channels x 4 bytes = 8.
    acm.SrcFormat = codec_test::PlainFormat(3, 2, 48000, 32, 8);
    acm.SuggestPCMFormat();
    EXPECT_TRUE(acm.DstFormat == acm.SrcFormat);
    EXPECT_EQ(acm.FormatDescription(acm.SrcFormat), "48000Hz, 32bit float, 2ch ");
    EXPECT_EQ(acm.FormatTagDescription(acm.SrcFormat), "32 bit float");

    // The frame count follows from the block: 1024 bytes less 4 header bytes per channel leave
    // 1016, which is 1016 four-bit codes per channel, and the header adds one sample to make 1017.
    acm.SrcFormat.SetFormatTag(0x11);  // IMA ADPCM, 4 bits, 1017 frames in a block
    acm.SrcFormat.SetBitsPerSample(4);
    acm.SrcFormat.SetBlockAlign(1024);
    acm.SrcFormat.SetCbSize(2);
    // The extra field follows the 18 fixed bytes, low byte first: 1017 is 0x3F9, so 0xF9 and then
    // 0x03.
    acm.SrcFormat.Bytes[18] = 1017 & 0xFF;
    acm.SrcFormat.Bytes[19] = 1017 >> 8;
    // Must be called again after the source changes, as DstFormat still holds the float format.
    // Rate and channels carry over, giving a block of 2 x 2 = 4 bytes and 48000 x 4 = 192000 bytes
    // a second.
    acm.SuggestPCMFormat();
    EXPECT_EQ(acm.DstFormat.FormatTag(), 1);
    EXPECT_EQ(acm.DstFormat.BitsPerSample(), 16);
    EXPECT_EQ(acm.DstFormat.BlockAlign(), 4);
    EXPECT_EQ(acm.DstFormat.AvgBytesPerSec(), 192000u);
    EXPECT_EQ(acm.FormatDescription(acm.SrcFormat), "48000Hz, 4bit, 2ch ");
    EXPECT_EQ(acm.FormatTagDescription(acm.SrcFormat), "IMA ADPCM");

    // Only the tag changes from here on while the other fields still describe IMA ADPCM, so the
    // text follows the tag. A tag without a name is shown in hexadecimal.
    acm.SrcFormat.SetFormatTag(0xFFFE);
    EXPECT_EQ(acm.FormatTagDescription(acm.SrcFormat), "Extended format");
    acm.SrcFormat.SetFormatTag(0x1234);
    EXPECT_EQ(acm.FormatTagDescription(acm.SrcFormat), "Format tag 0x1234");
}

}  // namespace

}  // namespace test_file_formats
}  // namespace
