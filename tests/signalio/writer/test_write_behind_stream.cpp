// Writing behind the caller must not change what a stream answers or what reaches the
// file: every script runs on a memory stream directly and on one behind a
// TWriteBehindStream with chunks small enough that the writes cross many of them. A
// failing inner stream shows its message on a later write, or is kept for the owner
// when the stream goes with writes still held.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "signalio/writer/write_behind_stream.h"
#include "tests/signalio/writer/stream_scripts.h"

namespace {
namespace test_write_behind_stream {

using namespace stream_scripts;

// A memory stream that refuses to hold more than Limit bytes.
class TLimitedStream : public TMemoryStream {
public:
    explicit TLimitedStream(int64_t Limit) : FLimit(Limit) {}
    int64_t Write(const void* Buffer, int64_t Count) override {
        if (Position() + Count > FLimit) throw EWriteError("disk full");
        return TMemoryStream::Write(Buffer, Count);
    }

private:
    int64_t FLimit;
};

TEST(WriteBehindStream, AnswersAndBytesAsTheStreamItWritesTo) {
    std::vector<TScript> scripts(std::begin(Scripts), std::end(Scripts));
    scripts.push_back({"many chunks, then the header patched", 0,
                       {{opWrite, 24}, {opWrite, 5000}, {opWrite, 3}, {opWrite, 777}, {opSeekStart, 4}, {opWrite, 8},
                        {opSeekEnd, 0}, {opWrite, 100}, {opSeekStart, 0}, {opRead, 6000}}});
    for (const TScript& s : scripts)
        for (const int64_t chunk : {3, 64, 1 << 20}) {
            TMemoryStream direct;
            const std::vector<int64_t> expected = RunScript(direct, s.Ops);
            TWriteBehindStream stream(std::make_unique<TMemoryStream>(), nullptr, chunk);
            const std::vector<int64_t> got = RunScript(stream, s.Ops);
            std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
            stream.Seek(0, TSeekOrigin::soBeginning);
            stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
            EXPECT_EQ(bytes, direct.Bytes()) << s.Name << ", chunks of " << chunk;
            EXPECT_EQ(got, expected) << s.Name << ", chunks of " << chunk;
        }
}

TEST(WriteBehindStream, HeldWritesReachTheInnerStreamBeforeItIsAsked) {
    auto inner = std::make_unique<TMemoryStream>();
    const TMemoryStream& file = *inner;
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
    TWriteBehindStream stream(std::move(inner), nullptr, 64);
    stream.WriteBuffer(bytes.data(), 700);
    stream.WriteBuffer(bytes.data() + 700, 300);
    EXPECT_EQ(stream.Position(), 1000);
    EXPECT_EQ(stream.Size(), 1000);
    EXPECT_EQ(file.Bytes(), bytes);
}

TEST(WriteBehindStream, AFailingFileShowsItsMessage) {
    // On a later write, once the chunk that failed has been tried.
    {
        TWriteBehindStream stream(std::make_unique<TLimitedStream>(100), nullptr, 64);
        std::vector<uint8_t> bytes(64, 1);
        std::string message;
        try {
            for (int i = 0; i < 10; ++i) stream.WriteBuffer(bytes.data(), 64);
        } catch (const EWriteError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, "disk full");
        EXPECT_THROW(stream.Seek(0, TSeekOrigin::soBeginning), EWriteError);
    }
    // Kept for the owner when the writes still held fail as the stream goes.
    {
        auto failure = std::make_shared<std::string>();
        {
            TWriteBehindStream stream(std::make_unique<TLimitedStream>(10), failure, 64);
            std::vector<uint8_t> bytes(20, 1);
            stream.WriteBuffer(bytes.data(), 20);
        }
        EXPECT_EQ(*failure, "disk full");
    }
}

}  // namespace test_write_behind_stream
}  // namespace
