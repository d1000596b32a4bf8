// The memory of a vector's or matrix's own block (not the pool's preallocated blocks).
//
// A fresh block is backed by the kernel page by page as it is first written: with 4 KB
// pages a 92 MB signal takes some 22,500 page faults, which on a virtual machine cost far
// more than the bytes themselves (most of the time of a whole-signal read). Blocks of
// LargeBlockBytes or more therefore start on a huge-page boundary, span whole huge pages
// and are advised for transparent huge pages, so that they fault in 2 MB at a time. Where
// the kernel keeps huge pages off the advice is ignored and the block works as any other.
// Smaller blocks come from malloc as before. Every block is released with std::free.
#pragma once

#include <cstddef>

inline constexpr size_t HugePageBytes = size_t(2) << 20;
inline constexpr size_t LargeBlockBytes = size_t(4) << 20;

// A block of at least Bytes bytes (Bytes > 0), or nullptr when there is no memory for it.
void* AllocateStorageBlock(size_t Bytes);
