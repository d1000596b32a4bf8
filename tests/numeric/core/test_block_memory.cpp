// The own blocks of vectors and matrices: large ones start on a huge-page boundary and are
// advised for transparent huge pages; small ones come from the heap as before; the values
// of both sit on the 128-byte boundary and keep what is stored in them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "numeric/core/block_memory.h"
#include "numeric/core/types.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_block_memory {

// Whether the mapping that holds Address carries the huge-page advice ("hg" among the
// VmFlags of /proc/self/smaps).
bool AdvisedForHugePages(const void* Address) {
    const auto a = reinterpret_cast<uintptr_t>(Address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' ')) {
            inside = lo <= a && a < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return (line + " ").find(" hg ") != std::string::npos;
    }
    ADD_FAILURE() << "no mapping holds the address";
    return false;
}

uintptr_t Offset(const void* P, size_t Alignment) { return reinterpret_cast<uintptr_t>(P) % Alignment; }

TEST(BlockMemory, LargeBlocksSpanAdvisedHugePagesAndSmallOnesComeFromTheHeap) {
    struct TCase {
        size_t Bytes;
        bool Large;
    };
    for (const TCase c : {TCase{1000, false}, TCase{LargeBlockBytes - 1, false}, TCase{LargeBlockBytes, true},
                          TCase{LargeBlockBytes + 12345, true}}) {
        SCOPED_TRACE(c.Bytes);
        void* p = AllocateStorageBlock(c.Bytes);
        ASSERT_NE(p, nullptr);
        // Every byte asked for is writable and keeps its value.
        std::memset(p, 0x5A, c.Bytes);
        EXPECT_EQ(static_cast<unsigned char*>(p)[c.Bytes - 1], 0x5A);
        EXPECT_EQ(AdvisedForHugePages(p), c.Large);
        if (c.Large) {
            EXPECT_EQ(Offset(p, HugePageBytes), 0u);
            EXPECT_TRUE(AdvisedForHugePages(static_cast<char*>(p) + c.Bytes - 1));
        }
        std::free(p);
    }
}

TEST(BlockMemory, LargeVectorsAndMatricesLieOnAdvisedPagesWithTheirValuesAligned) {
    const int large = static_cast<int>(LargeBlockBytes / sizeof(TSample)) + 1000;
    TVec small, big, complexBig;
    small.Size(1000);
    big.Size(large);
    complexBig.Size(large / 2, true);
    TRix m;
    m.Size(1500, 1500);
    for (TKorvane* k : {static_cast<TKorvane*>(&small), static_cast<TKorvane*>(&big),
                        static_cast<TKorvane*>(&complexBig), static_cast<TKorvane*>(&m)}) {
        EXPECT_EQ(Offset(k->Values(), MemoryAlignment), 0u);
        EXPECT_EQ(AdvisedForHugePages(k->Values()), k != &small);
    }
    // Values written over the whole length read back, also after the block is given up
    // for a small one and a large one again.
    for (int n : {large, 100, large}) {
        big.Size(n);
        for (int i = 0; i < n; ++i) big.Values()[i] = static_cast<TSample>(i % 977);
        int wrong = 0;
        for (int i = 0; i < n; ++i) wrong += big.Values()[i] != static_cast<TSample>(i % 977);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace test_block_memory
}  // namespace
