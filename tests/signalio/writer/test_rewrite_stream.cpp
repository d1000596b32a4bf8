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
#include "tests/signalio/writer/writer_test_support.h"

namespace {
namespace test_rewrite_stream {

using namespace writer_test;

enum TOpKind { opWrite, opSeekStart, opSeekEnd, opSetSize, opRead };
struct TOp {
    TOpKind Kind;
    int64_t Arg;  // bytes written or read, offset, size
};

struct TScript {
    const char* Name;
    int64_t OldBytes;  // size of the older file the rewrite goes over
    std::vector<TOp> Ops;
};

// Every result the stream answers on the way: positions, sizes and the bytes read.
std::vector<int64_t> RunScript(TStream& S, const std::vector<TOp>& Ops) {
    std::vector<int64_t> seen;
    uint8_t next = 1;
    for (const TOp& op : Ops) {
        switch (op.Kind) {
            case opWrite: {
                std::vector<uint8_t> bytes(static_cast<size_t>(op.Arg));
                for (uint8_t& b : bytes) b = next++;
                seen.push_back(S.Write(bytes.data(), op.Arg));
                break;
            }
            case opSeekStart: seen.push_back(S.Seek(op.Arg, TSeekOrigin::soBeginning)); break;
            case opSeekEnd: seen.push_back(S.Seek(op.Arg, TSeekOrigin::soEnd)); break;
            case opSetSize: S.SetSize(op.Arg); break;
            case opRead: {
                std::vector<uint8_t> bytes(static_cast<size_t>(op.Arg), 0xEE);
                const int64_t n = S.Read(bytes.data(), op.Arg);
                seen.push_back(n);
                seen.insert(seen.end(), bytes.begin(), bytes.begin() + n);
                break;
            }
        }
        seen.push_back(S.Size());
        seen.push_back(S.Position());
    }
    return seen;
}

const TScript Scripts[] = {
    {"shorter than the old file", 5000, {{opWrite, 100}, {opWrite, 37}}},
    {"longer than the old file", 300, {{opWrite, 200}, {opWrite, 400}}},
    {"header patched at the end", 4096,
     {{opWrite, 24}, {opWrite, 1000}, {opSeekStart, 4}, {opWrite, 8}, {opSeekEnd, 0}, {opWrite, 3}}},
    {"gap left by a seek beyond the end", 4096, {{opWrite, 10}, {opSeekStart, 300}, {opWrite, 5}, {opSeekStart, 0},
                                                 {opRead, 400}}},
    {"reads stop at the new end", 4096, {{opWrite, 50}, {opSeekStart, 20}, {opRead, 100}, {opSeekEnd, -5},
                                         {opRead, 10}}},
    {"grown by SetSize reads zeros", 4096, {{opWrite, 16}, {opSetSize, 64}, {opSeekStart, 0}, {opRead, 80}}},
    {"shrunk then grown again", 4096,
     {{opWrite, 100}, {opSetSize, 10}, {opSeekEnd, 0}, {opWrite, 2}, {opSetSize, 40}, {opSeekStart, 0},
      {opRead, 64}}},
    {"nothing written", 2048, {}},
    {"no old file", 0, {{opWrite, 64}, {opSeekStart, 8}, {opWrite, 4}}},
};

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
