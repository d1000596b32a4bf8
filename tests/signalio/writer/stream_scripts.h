// Scripts of stream operations for the writer's stream tests: each records every answer
// the stream gives on the way (counts, positions, sizes, the bytes read), so that two
// streams are compared by running the same script on both.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/streams.h"

namespace stream_scripts {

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
inline std::vector<int64_t> RunScript(TStream& S, const std::vector<TOp>& Ops) {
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

// Writes, patches, gaps, reads past the end and resizing; OldBytes is for the rewrite over an
// older file.
inline const TScript Scripts[] = {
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

}  // namespace stream_scripts
