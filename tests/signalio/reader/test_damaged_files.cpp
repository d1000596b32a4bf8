// Damaged and unusual input: every fault ends in a clear message or in what the bytes
// present hold, never in a crash, a hang or a wrong value.
#include <gtest/gtest.h>

#include <cstring>

#include "numeric/core/errors.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_damaged_files {

using namespace reader_test;

namespace {

// One folder serves the whole test program: the static is made on the first call and removed with
// its files when the program ends. Names such as fmt.wav and bad.dat are written again and again,
// and each write truncates the old file, so a reader must be done with a file before the next copy
// of that name is written.
TScratch& Scratch() {
    static TScratch s;
    return s;
}

// Overwrites four bytes in place in the host's byte order, which matches the little-endian fields
// of the fixtures only on a little-endian host. There is no bounds check: At + 4 must lie within
// B.
void Put32(std::vector<uint8_t>& B, size_t At, uint32_t V) { std::memcpy(B.data() + At, &V, 4); }
void Put16(std::vector<uint8_t>& B, size_t At, uint16_t V) { std::memcpy(B.data() + At, &V, 2); }

// Gives the message of a failed open and checks that the failure left the file closed. An open
// that succeeds gives "(nothing raised)" and also fails the check on FileIsOpen.
std::string OpenMessage(const std::string& File) {
    auto r = MakeReader(File);
    const std::string m = MessageOf([&] { r->OpenFile(); });
    EXPECT_FALSE(r->FileIsOpen()) << File;
    return m;
}

TEST(DamagedFiles, PinnedMessages) {
    EXPECT_EQ(OpenMessage(Fixture("empty.dat")), "Error when loading file empty.dat: Record number: -1 not found!");
    // The extension is refused as soon as the name is set, inside MakeReader, so no OpenFile is
    // needed to get this message.
    EXPECT_EQ(MessageOf([] { MakeReader("signal.xyz"); }), "Unknown file file format extension: .xyz");
    EXPECT_EQ(OpenMessage("/nonexistent/none.wav"), "File not found: /nonexistent/none.wav");
    auto r = MakeReader("/nonexistent/none.wav");
    // Here OpenFile is never called: setting a position makes the reader look for the file itself.
    // That path words the failure differently and puts the reader's empty name before the colon.
    r->SetLength(4);
    EXPECT_EQ(MessageOf([&] { r->SetRecordPosition(0); }), ": File does not exist: /nonexistent/none.wav");
    const std::string sgl = Scratch().Write("empty.sgl", std::string());
    EXPECT_EQ(OpenMessage(sgl), "Error when loading file empty.sgl: " + sgl + ": Strings.Count = 0!");
}

TEST(DamagedFiles, WaveFormatFields) {
    // s16_stereo.wav: a 16-byte "fmt " chunk at 12, samples at 44.
    const std::vector<uint8_t> good = ReadBytes(Fixture("s16_stereo.wav"));
    // One field to overwrite: its byte offset in the file, its width (2, or else 4 bytes) and the
    // value put there.
    struct Case {
        size_t At;
        int Width;
        uint32_t Value;
        const char* Reason;
    };
    // The fixture has 2 channels of 2 bytes, so its block align is 4. An align of 3 does not
    // divide by 2 channels; 10 does, but gives 10 / 2 = 5 bytes a sample, which 16 bits do not
    // fit. The last value is stored low byte first, so 0x52 'R' leads.
    const Case cases[] = {
        {22, 2, 0, "nChannels is 0"},
        {24, 4, 0, "nSamplesPerSec is 0"},
        {32, 2, 0, "nBlockAlign is 0"},
        {32, 2, 3, "nBlockAlign 3 does not hold 2 whole samples"},
        {32, 2, 10, "samples of 5 bytes (16 bits) are not supported"},
        {16, 4, 4, "the \"fmt \" chunk holds 4 bytes, fewer than the 16 of its fields"},
        {0, 4, 0x58464952, "Error in mmIoDescend!"},  // "RIFX"
    };
    for (const Case& c : cases) {
        // Each case starts from the undamaged bytes, so exactly one field is wrong and the message
        // can be tied to it.
        std::vector<uint8_t> b = good;
        if (c.Width == 2)
            Put16(b, c.At, static_cast<uint16_t>(c.Value));
        else
            Put32(b, c.At, c.Value);
        EXPECT_EQ(OpenMessage(Scratch().Write("fmt.wav", b)),
                  std::string("Error when loading file fmt.wav: ") + c.Reason);
    }
}

TEST(DamagedFiles, ZeroAverageBytesPerSecondKeepsTheLength) {
    std::vector<uint8_t> b = ReadBytes(Fixture("s16_stereo.wav"));
    // Offset 28 is the average bytes per second. Length and duration must come from the data size,
    // block align and sampling rate instead: 4000 / 4 = 1000 frames.
    Put32(b, 28, 0);
    auto r = MakeReader(Scratch().Write("avg0.wav", b));
    r->OpenFile();
    EXPECT_EQ(r->RecordLength(), 1000);
    EXPECT_DOUBLE_EQ(r->RecordTime(), 1000.0 / 44100);
}

TEST(DamagedFiles, DataSizeBeyondTheFileReadsTheBytesPresent) {
    const std::vector<uint8_t> good = ReadBytes(Fixture("s16_stereo.wav"));
    const TExpected& e = Expected("s16_stereo.wav");
    // A claimed size of 0 is treated like one that is too large: in each case the length comes
    // from the bytes after the header.
    for (uint32_t claimed : {0u, 0xFFFFFFFFu, 4000000u}) {
        for (size_t cut : {size_t(0), size_t(3), size_t(401)}) {
            // The cut comes off the end. Of 4000 sample bytes, a cut of 3 leaves 3997 / 4 = 999
            // whole frames and a cut of 401 leaves 3599 / 4 = 899; the odd bytes of a broken frame
            // are dropped.
            std::vector<uint8_t> b(good.begin(), good.end() - static_cast<long>(cut));
            // Offset 40 is the size of the data chunk and offset 4 that of the whole RIFF chunk;
            // both make the same claim.
            Put32(b, 40, claimed);
            Put32(b, 4, claimed);
            auto r = MakeReader(Scratch().Write("grow.wav", b));
            r->OpenFile();
            const int64_t frames = int64_t(b.size() - 44) / 4;
            EXPECT_EQ(r->RecordLength(), frames) << claimed << " " << cut;
            // Four stereo frames from two before the end: the first 4 values are real, the other 4
            // lie past the data and must be zeros.
            ReadBlock(*r, frames - 2, 4);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(r->Data().Values()[i], TSample(e.Values[size_t((frames - 2) * 2 + i)]));
            for (int i = 4; i < 8; ++i) EXPECT_EQ(r->Data().Values()[i], 0);
        }
    }
}

TEST(DamagedFiles, TruncatedFilesOfEveryFormatNeverCrash) {
    // Every prefix of every small fixture either opens and reads or raises a message.
    for (const char* file : {"two_records.dat", "one_record.bin", "two_records.dbn", "ours_68.wav", "chunks.wav",
                             "ext_float.wav", "ima_mono.wav", "gsm_mono.wav", "signal.sfs", "records.sgl",
                             "signal.asc", "matrix.txt"}) {
        const std::vector<uint8_t> whole = ReadBytes(Fixture(file));
        // The copy keeps the fixture's extension, because the reader goes by it to tell the
        // format.
        const std::string ext = std::string(file).substr(std::string(file).rfind('.'));
        // Files above 400 bytes are cut at every 37th length only, which limits the runs: 1000
        // bytes give 28 cuts instead of 1000. The first cut is the empty file.
        const size_t step = whole.size() > 400 ? 37 : 1;
        for (size_t n = 0; n < whole.size(); n += step) {
            const std::string path =
                Scratch().Write("cut" + ext, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
            auto r = MakeReader(path);
            // Without ForceLength, so that the block codecs decode what the cut left.
            r->SetForceLength(false);
            try {
                r->OpenFile();
                // This must follow OpenFile, since the channel count is known only once the header
                // has been read.
                r->SetLength(64 * r->GetChannelCount());
                // The bound turns a Pull that never reaches the end into a test failure instead of
                // a hang.
                int pulls = 0;
                while (r->Pull() != pipeEnd) ASSERT_LT(++pulls, 100000) << file << " cut at " << n;
            } catch (const Exception& e) {
                EXPECT_FALSE(e.Message().empty());
            }
        }
    }
}

TEST(DamagedFiles, RecordHeadersOfTheBinaryFormats) {
    const std::vector<uint8_t> good = ReadBytes(Fixture("two_records.dat"));
    struct Case {
        size_t At;
        int32_t Value;
        const char* Reason;
    };
    // The second record starts at byte 40.
    const Case cases[] = {
        {40, -1, "Record 1 at byte offset 40: the value count -1 is negative"},
        {60, 0, "Record 1 at byte offset 40: the channel count 0 is below 1"},
        {52, 77, "Record 1 at byte offset 40: precision 77 is not a sample format (0..10)"},
        {56, 5, "Record 1 at byte offset 40: the complex flag 5 is neither 0 nor 1"},
        {20, -3, "Record 0 at byte offset 0: the channel count -3 is below 1"},
    };
    // A fault in record 1 already stops the open, so opening checks the headers of later records
    // too, not just the first.
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        Put32(b, c.At, static_cast<uint32_t>(c.Value));
        EXPECT_EQ(OpenMessage(Scratch().Write("bad.dat", b)), std::string("Error when loading file bad.dat: ") + c.Reason);
    }
    // A rate of 0 in the record header refuses the record.
    std::vector<uint8_t> b = good;
    const double zero = 0;
    // The rate is a double at byte 4 of the record header, after the 4-byte value count.
    std::memcpy(b.data() + 4, &zero, 8);
    EXPECT_EQ(OpenMessage(Scratch().Write("rate0.dat", b)),
              "Error when loading file rate0.dat: Record 0 at byte offset 0: the sampling frequency 0 gives no valid "
              "sampling frequency");
    // A last record longer than the file keeps its whole frames.
    std::vector<uint8_t> big = good;
    // The second record now claims 1000 values, while 3 frames of 16 bytes and 7 stray bytes
    // follow its header: 55 / 16 = 3 frames.
    Put32(big, 40, 1000);
    big.resize(big.size() + 7);
    auto r = MakeReader(Scratch().Write("long.dat", big));
    r->OpenFile();
    r->SetRecordNumber(1);
    EXPECT_EQ(r->RecordLength(), (3 * 16 + 7) / 16);
    // .bin and .dbn durations of 0.
    std::vector<uint8_t> bin = ReadBytes(Fixture("one_record.bin"));
    std::memset(bin.data() + 4, 0, 4);
    EXPECT_NE(OpenMessage(Scratch().Write("d0.bin", bin)).find("gives no valid sampling frequency"), std::string::npos);
}

TEST(DamagedFiles, TextFormats) {
    // Length is compared only when Message is null, so the refused cases leave it 0.
    struct Case {
        const char* Name;
        const char* Text;
        const char* Message;  // nullptr: opens
        int64_t Length;
    };
    // A count larger than the values present is cut down to them: big.sfs claims 1000000000 and
    // opens with 2. The .asc rate comes from the times of the first two lines, so equal times or a
    // single line are refused. The line number in the wider.asc message counts from 0: its second
    // line is number 1.
    const Case cases[] = {
        {"big.sfs", "1000000000\r\n2\r\n\r\n1\r\n2\r\n", nullptr, 2},
        {"zero.sfs", "3\r\n0\r\n\r\n1\r\n2\r\n3\r\n", "The .sfs count 3 over the duration 0 gives no valid sampling frequency", 0},
        {"neg.sfs", "-3\r\n1\r\n\r\n1\r\n", "The sample count -3 of the .sfs file is negative", 0},
        {"same.asc", "0\t1\r\n0\t2\r\n", "The .asc times 0 and 0 gives no valid sampling frequency", 0},
        {"one.asc", "0\t1\r\n", "A .asc file needs two lines to give the sampling frequency", 0},
        {"nodelim.asc", "1\r\n2\r\n", "Delimiter for .asc must be tab or space!", 0},
        {"wide.asc", "0\t1\t2\r\n1\t3\r\n", "(Col + ColumnCount) > fCols", 0},
        {"wider.asc", "0\t1\r\n1\t3\t4\r\n", "When reading line number 1 an error occured: k > ARix.Cols-1.", 0},
        {"short.sgl", "5\r\n0.5\r\n1;2\r\n", nullptr, 2},
        {"zero.sgl", "2\r\n0\r\n1;2\r\n", "The .sgl count 2 over the duration 0 gives no valid sampling frequency", 0},
    };
    for (const Case& c : cases) {
        const std::string path = Scratch().Write(c.Name, std::string(c.Text));
        auto r = MakeReader(path);
        if (c.Message) {
            EXPECT_EQ(MessageOf([&] { r->OpenFile(); }), std::string("Error when loading file ") + c.Name + ": " + c.Message);
        } else {
            r->OpenFile();
            EXPECT_EQ(r->RecordLength(), c.Length) << c.Name;
        }
    }
    // The first and second .sfs lines name themselves.
    const std::string sfs = Scratch().Write("word.sfs", std::string("many\r\n1\r\n"));
    // Both sides are cut to 120 characters, so the rest of this long message is not pinned.
    EXPECT_EQ(OpenMessage(sfs).substr(0, 120),
              std::string("Error when loading file word.sfs: And error occured when reading the first line of .sfs file "
                          "format. The first line should contain").substr(0, 120));
}

// A record is its three lines: a count and a duration without their values line are no
// record (the records are the whole triples the file holds).
TEST(DamagedFiles, SglRecordWithoutItsValuesLineIsNoRecord) {
    // Eight lines make two whole triples; the count 4 and duration 0.4 at the end are left over.
    const std::string two = Scratch().Write("cut.sgl", std::string("2\r\n0.2\r\n1;2\r\n3\r\n0.3\r\n4;5;6\r\n4\r\n0.4\r\n"));
    auto r = MakeReader(two);
    r->OpenFile();
    EXPECT_EQ(r->NumberOfRecords(), 2);
    // A number past the last record is brought back to the last one, here index 1 with its 3
    // values.
    r->SetRecordNumber(5);
    EXPECT_EQ(r->RecordNumber(), 1);
    EXPECT_EQ(r->RecordLength(), 3);
    const std::string none = Scratch().Write("bare.sgl", std::string("4\r\n0.4\r\n"));
    EXPECT_EQ(OpenMessage(none), "Error when loading file bare.sgl: Record number: -1 not found!");
}

TEST(DamagedFiles, HeaderFileErrorsNameTheirLine) {
    const std::string raw = Scratch().Write("sig.raw", std::vector<uint8_t>(16, 0));
    // The header is found beside the .raw file by its base name, so it must be on disk before the
    // open. Precision 11 is just past the highest format, 10, and this message counts lines from
    // 1.
    Scratch().Write("sig.header", std::string("Sampling frequency = 8000\r\nNumber of channels = 1\r\nPrecision = 11\r\n"
                                              "Complex = false\r\n"));
    const std::string m = OpenMessage(raw);
    const std::string lead = "Error when loading file sig.raw: Error occured while reading the header file at line "
                             "number 3. The line contains \" Precision = 11 \" and raised the error message: ";
    // Only the lead with the line number and text is compared; the inner error that follows may be
    // worded freely.
    EXPECT_EQ(m.substr(0, lead.size()), lead);
    // Replaces the header with a single valid line, so the number of lines is what gets refused,
    // with no line named.
    Scratch().Write("sig.header", std::string("Sampling frequency = 8000\r\n"));
    EXPECT_EQ(OpenMessage(raw), "Error when loading file sig.raw: The header file must have 4 or more!");
}

}  // namespace

}  // namespace test_damaged_files
}  // namespace
