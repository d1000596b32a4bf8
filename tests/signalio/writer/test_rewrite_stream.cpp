// Writing over an existing file in place must leave the same bytes, and answer the same
// sizes and reads on the way, as creating the file anew: each script runs once on a
// fresh TFileStream (created empty) and once on a TRewriteFileStream over an older,
// longer or shorter file full of other bytes. The writer then writes every format over
// an older file of its own name exactly as it writes a new one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "signalio/writer/rewrite_stream.h"
#include "tests/signalio/writer/stream_scripts.h"
#include "tests/signalio/writer/writer_test_support.h"

namespace {
namespace test_rewrite_stream {

using namespace writer_test;
using namespace stream_scripts;

TEST(RewriteFileStream, BehavesAsAFileCreatedEmpty) {
    for (const TScript& s : Scripts) {
        TScratch scratch;
        const std::string fresh = scratch("fresh.bin");
        const std::string old = s.OldBytes > 0 ? scratch.Write("old.bin", std::vector<uint8_t>(s.OldBytes, 0xA5))
                                               : scratch("old.bin");
        std::vector<int64_t> expected, got;
        {
            TFileStream f(fresh, fmCreate);
            expected = RunScript(f, s.Ops);
        }
        {
            TRewriteFileStream r(old, nullptr);
            got = RunScript(r, s.Ops);
        }
        EXPECT_EQ(got, expected) << s.Name;
        EXPECT_EQ(ReadBytes(old), ReadBytes(fresh)) << s.Name;
    }
}

TEST(RewriteFileStream, AFileThatCannotBeOpenedIsRefused) {
    TScratch scratch;
    EXPECT_THROW(TRewriteFileStream(scratch("missing/x.bin"), nullptr), EFCreateError);
}

// Each format written over an older, longer file of the same name and written new.
TEST(RewriteFileStream, WriterLeavesTheBytesOfANewFile) {
    TFixedDate date;
    for (const char* ext : {".dat", ".wav", ".bin", ".dbn", ".txt", ".sfs", ".asc"}) {
        TScratch scratch;
        const std::string fresh = scratch(std::string("fresh") + ext);
        const std::string old =
            scratch.Write(std::string("old") + ext, std::vector<uint8_t>(100000, static_cast<uint8_t>('7')));
        for (const std::string& file : {fresh, old}) {
            auto w = MakeWriter(file, prSmallInt);
            for (int k = 0; k < 3; ++k) {
                SetBlock(*w, RampBlock(k, 300), 2, 8000);
                w->SaveBlock();
            }
            w->CloseFile();
        }
        EXPECT_EQ(ReadBytes(old), ReadBytes(fresh)) << ext;
    }
}

}  // namespace test_rewrite_stream
}  // namespace
