// The integer-vector pool of a pool group: one block holds the storage of every pooled
// integer vector.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "numeric/core/utils.h"
#include "numeric/intvec/vecint.h"

TVecIntCache::~TVecIntCache() {
    TakeBackReturnedObjects();
    if (FreeAllItems())
        Int32Cache = nullptr;  // objects still held by users keep their blocks
    else
        ReleaseItemStorage();
}

TKorvaneBase* TVecIntCache::NewItem() { return new TVecInt; }

void TVecIntCache::AllocateItemStorage(int Objects, int Elements) {
    Int32CachePointers.assign(Objects, nullptr);
    Int16CachePointers.assign(Objects, nullptr);
    Int8CachePointers.assign(Objects, nullptr);
    if (Objects == 0 || Elements == 0) return;
    // Each block takes Elements 32-bit elements and four spare ones; blocks lie a
    // multiple of 128 elements apart, so each starts on a 128-byte boundary when the
    // first does.
    const size_t spare = size_t(Elements) + 4;
    const size_t stride = (spare / 128 + 1) * 128;
    const size_t words = (size_t(Elements) + 4 + 128) * size_t(Objects) + 5;
    if (words > std::numeric_limits<size_t>::max() / sizeof(int32_t)) throw EOutOfMemory("Korvane: Out of memory!");
    void* block = std::malloc(words * sizeof(int32_t));
    if (!block) throw EOutOfMemory("Korvane: Out of memory!");
    Int32Cache = static_cast<int32_t*>(block);
    FStorageBytes = words * sizeof(int32_t);
    auto* first = reinterpret_cast<int32_t*>(AlignSize(reinterpret_cast<char*>(block) + 16));
    for (int i = 0; i < Objects; ++i) {
        int32_t* p = first + size_t(i) * stride;
        Int32CachePointers[i] = p;
        Int16CachePointers[i] = reinterpret_cast<int16_t*>(p);
        Int8CachePointers[i] = reinterpret_cast<uint8_t*>(p);
        p[-2] = 1;
        p[-1] = static_cast<int32_t>(spare);
    }
}

void TVecIntCache::ReleaseItemStorage() {
    std::fill(Int32CachePointers.begin(), Int32CachePointers.end(), nullptr);
    std::fill(Int16CachePointers.begin(), Int16CachePointers.end(), nullptr);
    std::fill(Int8CachePointers.begin(), Int8CachePointers.end(), nullptr);
    std::free(Int32Cache);
    Int32Cache = nullptr;
    FStorageBytes = 0;
}
