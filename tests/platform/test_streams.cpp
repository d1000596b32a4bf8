/*
 * Exercises memory, file and string streams by writing, moving the position and reading back. The
 * position is the state that the calls share: a read or write starts where the last call left it,
 * so the order of the lines within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {
namespace test_streams {

TEST(MemoryStream, ReadReportsCountWhileReadBufferRaises) {
    TMemoryStream s;
    const char data[] = "abcdef";
    EXPECT_EQ(s.Write(data, 6), 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(4);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    s.SetPosition(4);
    // Two bytes are left and three are asked for. The call raises, but the two bytes are used up
    // all the same.
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(MemoryStream, WriteInsideAndBeyondEnd) {
    TMemoryStream s;
    s.WriteBuffer("12345", 5);
    s.SetPosition(3);
    s.WriteBuffer("xyz", 3);
    // Writing three bytes at 3 replaces "45" and adds one byte at the end.
    EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), "123xyz");
    s.SetSize(2);
    // The position stood at 6 after the write, and shrinking the stream pulls it back to the new
    // end.
    EXPECT_EQ(s.Position(), 2);
}

TEST(FileStream, CreateWriteReopenRead) {
    const std::string name = ::testing::TempDir() + "wavemire_stream_test.bin";
    {
        // The block ends the writer's life before the file is opened again.
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello", 5);
    }
    {
        TFileStream f(name, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(f.Size(), 5);
        char buf[5];
        f.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "hello");
        EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
    }
    std::remove(name.c_str());
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream("/nonexistent-dir/x.bin", fmCreate), EFCreateError);
}

TEST(StringStream, StartsWithItsTextAndWritesAtThePosition) {
    TStringStream stream("abc");
    EXPECT_EQ(stream.Position(), 0);
    // Without this move "de" would overwrite "ab", since the position starts at 0.
    stream.Seek(0, TSeekOrigin::soEnd);
    stream.WriteString("de");
    EXPECT_EQ(stream.DataString(), "abcde");
    stream.SetPosition(1);
    stream.WriteString("X");
    EXPECT_EQ(stream.DataString(), "aXcde");
}

}  // namespace test_streams
}  // namespace
