// The size edges of the 32-bit fields: WAV files of exactly 0x7FFFE000 and 0x7FFFDFFF data
// bytes, the block refused at the 4 GiB RIFF limit, and a .dat record that would pass
// 2^31 - 1 values. The writer runs on a stream that keeps only its small writes (headers,
// size fields, the LIST chunk) and discards the sample data, which the writer therefore
// need not encode: seconds, no disk, also under the sanitizers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/streams.h"
#include "tests/signalio/writer/writer_test_support.h"

namespace {
namespace test_size_limits {

using namespace writer_test;

// What the discarding stream kept: bytes of writes of at most 64 bytes, and the size.
struct TKept {
    std::map<int64_t, uint8_t> Bytes;
    int64_t Size = 0;
    int64_t DiscardedBytes = 0;

    uint32_t DWord(int64_t At) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | Byte(At + i);
        return v;
    }
    uint8_t Byte(int64_t At) const {
        const auto it = Bytes.find(At);
        return it == Bytes.end() ? 0xEE : it->second;
    }
    std::string Text(int64_t At, int N) const {
        std::string s;
        for (int i = 0; i < N; ++i) s.push_back(static_cast<char>(Byte(At + i)));
        return s;
    }
};

class TDiscardStream : public TStream {
public:
    explicit TDiscardStream(std::shared_ptr<TKept> Kept) : FKept(std::move(Kept)) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* Buffer, int64_t Count) override {
        if (Count <= 64) {
            const auto* p = static_cast<const uint8_t*>(Buffer);
            for (int64_t i = 0; i < Count; ++i) FKept->Bytes[FPosition + i] = p[i];
        } else {
            FKept->DiscardedBytes += Count;
        }
        FPosition += Count;
        FKept->Size = std::max(FKept->Size, FPosition);
        return Count;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        if (Origin == TSeekOrigin::soBeginning) FPosition = Offset;
        else if (Origin == TSeekOrigin::soCurrent) FPosition += Offset;
        else FPosition = FKept->Size + Offset;
        return FPosition;
    }
    void SetSize(int64_t NewSize) override { FKept->Size = NewSize; }

private:
    std::shared_ptr<TKept> FKept;
    int64_t FPosition = 0;
};

class TDiscardingWriter : public TSignalWrite {
public:
    TDiscardingWriter() : TSignalWrite(nullptr) {}
    std::shared_ptr<TKept> Kept = std::make_shared<TKept>();

protected:
    std::unique_ptr<TStream> OpenStream(const std::string&, bool) override {
        return std::make_unique<TDiscardStream>(Kept);
    }
    // The sample data goes to the discarding stream in writes of more than 64 bytes:
    // its bytes are never read, so the billions of values are not converted.
    void EncodeValues(const TSample*, int64_t Count, TPrecision Precision, bool, uint8_t*,
                      std::vector<TSample>&) override {
        EXPECT_GT(Count * PrecisionBytes(Precision), 64);
    }
};

// Writes Total values in blocks of at most Block values; returns the message of a refusal.
std::string WriteValues(TDiscardingWriter& W, int64_t Total, int Block) {
    return MessageOf([&] {
        while (Total > 0) {
            const int n = static_cast<int>(std::min<int64_t>(Total, Block));
            if (W.Length() != n) W.SetLength(n);
            W.SaveBlock();
            Total -= n;
        }
    });
}

std::unique_ptr<TDiscardingWriter> MakeDiscarding(const char* Name, TPrecision Precision) {
    auto w = std::make_unique<TDiscardingWriter>();
    w->SetFileName(Name);
    w->SetPrecision(Precision);
    w->SetChannelCount(1);
    w->SetLength(1);
    w->SetSamplingFrequency(48000);
    return w;
}

constexpr int Block = 1 << 22;

// The layout of a closed WAV with DataBytes of samples: sizes, chunk ids and the LIST chunk
// with the fixed date and Author.
void ExpectClosedWave(const TKept& K, int64_t DataBytes, const std::string& Author = "Unknown") {
    const int64_t pad = DataBytes & 1;
    const int64_t list = 68 + DataBytes + pad;
    const int64_t author = int64_t(Author.size());
    EXPECT_EQ(K.Text(0, 4), "RIFF");
    EXPECT_EQ(K.Text(60, 4), "data");
    EXPECT_EQ(K.DWord(64), static_cast<uint32_t>(DataBytes));
    EXPECT_EQ(K.Text(list, 4), "LIST");
    EXPECT_EQ(K.Text(list + 8, 8), "INFOICRD");
    EXPECT_EQ(K.Text(list + 16 + 4, 10), FixedDate);
    EXPECT_EQ(K.Text(list + 30, 4), "ISFT");
    EXPECT_EQ(int64_t(K.DWord(list + 34)), author);
    EXPECT_EQ(K.Text(list + 38, static_cast<int>(author)), Author);
    EXPECT_EQ(K.Size, list + 38 + author + (author & 1));
    EXPECT_EQ(int64_t(K.DWord(4)), K.Size - 8);
    if (pad) {
        EXPECT_EQ(K.Byte(68 + DataBytes), 0);
    }
}

TEST(WaveSizeLimits, TwoGiBEdgesCloseWithUnsignedSizes) {
    TFixedDate date;
    {
        auto w = MakeDiscarding("edge.wav", prSmallInt);
        w->SaveFile();
        EXPECT_EQ(WriteValues(*w, 0x7FFFE000 / 2, Block), "(nothing raised)");
        EXPECT_EQ(w->BytesWritten(), 0x7FFFE000);
        w->CloseFile();
        ExpectClosedWave(*w->Kept, 0x7FFFE000);
        EXPECT_EQ(w->Kept->DiscardedBytes, 0x7FFFE000);
    }
    {
        auto w = MakeDiscarding("below.wav", prByte);
        w->SaveFile();
        EXPECT_EQ(WriteValues(*w, 0x7FFFDFFF, Block), "(nothing raised)");
        w->CloseFile();
        ExpectClosedWave(*w->Kept, 0x7FFFDFFF);
    }
}

TEST(WaveSizeLimits, BlockPastFourGiBIsRefusedAndTheFileClosedValid) {
    TFixedDate date;
    auto w = MakeDiscarding("full.wav", prSmallInt);
    w->SaveFile();
    // RIFF size: 4 + 48 + 8 + data + pad + LIST (46 bytes here) <= 0xFFFFFFFF.
    const int64_t maxData = 0xFFFFFFFFll - 4 - 48 - 8 - 46;  // odd: the largest even size is one less
    const int64_t fitting = (maxData - 1) / 2;
    EXPECT_EQ(WriteValues(*w, fitting, Block), "(nothing raised)");
    const std::string message = WriteValues(*w, 1, Block);
    EXPECT_EQ(message, "WAV file size limit of 4 GiB reached: a block of 2 bytes was not written; full.wav was "
                       "closed with " + std::to_string(2 * fitting) + " data bytes");
    EXPECT_FALSE(w->FileIsOpen());
    ExpectClosedWave(*w->Kept, 2 * fitting);
    EXPECT_EQ(w->Kept->DWord(4), 0xFFFFFFFFu - 1);
}

// The LIST chunk takes the AuthorInfo of closing: the limit counts the AuthorInfo as it
// is at each block. One lengthened after the last block would take the file past 4 GiB:
// the closing fails and leaves the file valid without the LIST chunk.
TEST(WaveSizeLimits, TheLimitCountsTheAuthorOfClosing) {
    TFixedDate date;
    const std::string author = "Recorded by the night shift";  // 27 bytes and a pad: LIST 66 bytes
    auto w = MakeDiscarding("author.wav", prSmallInt);
    w->SaveFile();
    w->SetAuthorInfo(author);
    const int64_t fitting = (0xFFFFFFFFll - 4 - 48 - 8 - 66) / 2;
    EXPECT_EQ(WriteValues(*w, fitting, Block), "(nothing raised)");
    EXPECT_NE(WriteValues(*w, 1, Block).find("WAV file size limit of 4 GiB reached"), std::string::npos);
    ExpectClosedWave(*w->Kept, 2 * fitting, author);

    auto late = MakeDiscarding("late.wav", prSmallInt);
    late->SaveFile();
    EXPECT_EQ(WriteValues(*late, fitting, Block), "(nothing raised)");
    late->SetAuthorInfo(author + " and the day shift");
    EXPECT_EQ(MessageOf([&] { late->CloseFile(); }), "Error closing wav file!");
    EXPECT_FALSE(late->FileIsOpen());
    const TKept& k = *late->Kept;
    EXPECT_EQ(k.Size, 68 + 2 * fitting);
    EXPECT_EQ(int64_t(k.DWord(4)), k.Size - 8);
    EXPECT_EQ(k.DWord(64), static_cast<uint32_t>(2 * fitting));
}

TEST(RecordSizeLimits, DatRecordStopsAtTheInt32Count) {
    auto w = MakeDiscarding("full.dat", prByte);
    w->SaveFile();
    EXPECT_EQ(WriteValues(*w, INT32_MAX, Block), "(nothing raised)");
    const std::string message = WriteValues(*w, 2, Block);
    EXPECT_NE(message.find("would take the record of full.dat past 2147483647 values"), std::string::npos) << message;
    EXPECT_EQ(w->Kept->DWord(0), uint32_t(INT32_MAX));  // the record was completed with its count
    EXPECT_EQ(w->TotalRecordLength(), INT32_MAX);
    w->CloseFile();
    EXPECT_EQ(w->Kept->DWord(0), uint32_t(INT32_MAX));
    EXPECT_EQ(w->Kept->Size, 24 + int64_t(INT32_MAX));
}

}  // namespace test_size_limits
}  // namespace
