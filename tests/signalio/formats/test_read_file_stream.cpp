// The stream the sources read through must answer as TFileStream opened for reading:
// every script of reads and seeks runs on both over the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "signalio/formats/read_file_stream.h"
#include "tests/signalio/writer/stream_scripts.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_read_file_stream {

using namespace stream_scripts;

struct TReadScript {
    const char* Name;
    std::vector<TOp> Ops;
};

// The offsets are chosen for the 500-byte file of the test below. In the first script 24 + 200 +
// 200 bytes leave 76 for the last read; in the second, 50 are left at 450. Thirty before the end
// is 470, so the read of 40 from 480 finds 20.
const TReadScript ReadScripts[] = {
    {"blocks that follow each other to past the end", {{opRead, 24}, {opRead, 200}, {opRead, 200}, {opRead, 200}}},
    {"the position set before every block", {{opSeekStart, 24}, {opRead, 64}, {opSeekStart, 88}, {opRead, 64},
                                             {opSeekStart, 450}, {opRead, 100}}},
    {"from the end and beyond it", {{opSeekEnd, -30}, {opRead, 10}, {opRead, 40}, {opSeekEnd, 10}, {opRead, 5}}},
    {"a seek before the start is refused", {{opRead, 10}, {opSeekStart, -4}, {opSeekEnd, -600}, {opRead, 4}}},
    {"writes move nothing", {{opRead, 10}, {opWrite, 8}, {opRead, 4}}},
};

TEST(ReadFileStream, AnswersAsTheFileStream) {
    TTempDir dir;
    const std::string file = dir("data.bin");
    {
        std::ofstream out(file, std::ios::binary);
        // Since 37 is odd, 256 neighbouring bytes all differ, so a read from a slightly wrong
        // position shows in the bytes.
        for (int i = 0; i < 500; ++i) out.put(static_cast<char>((i * 37 + 3) & 0xFF));
    }
    for (const TReadScript& s : ReadScripts) {
        // Both streams are opened anew for each script, so each starts at position 0 and no script
        // depends on another.
        TFileStream plain(file, fmOpenRead);
        TReadFileStream stream(file);
        EXPECT_EQ(RunScript(stream, s.Ops), RunScript(plain, s.Ops)) << s.Name;
    }
    TReadFileStream stream(file);
    EXPECT_THROW(stream.SetSize(0), EStreamError);
    EXPECT_THROW(TReadFileStream(dir("missing.bin")), EFOpenError);
}

}  // namespace test_read_file_stream
}  // namespace
