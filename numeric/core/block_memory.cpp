#include "numeric/core/block_memory.h"

#include <cstdlib>

#include <sys/mman.h>

void* AllocateStorageBlock(size_t Bytes) {
    if (Bytes < LargeBlockBytes) return std::malloc(Bytes);
    // Whole huge pages, so that the advice covers the block's last bytes too.
    const size_t span = (Bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (span < Bytes) return nullptr;  // the size wrapped around
    void* p = nullptr;
    if (::posix_memalign(&p, HugePageBytes, span) != 0) return nullptr;
    // Only a hint: a kernel without transparent huge pages refuses it and the block stays
    // on small pages.
    (void)::madvise(p, span, MADV_HUGEPAGE);
    return p;
}
