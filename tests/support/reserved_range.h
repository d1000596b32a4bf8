// An address range that is reserved but can be neither read nor written: a span over it
// has a real extent (no memory is committed), and any access faults. Lets a test hand an
// operation an array longer than a 32-bit count and show that nothing of it is read.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <span>

class TReservedRange {
public:
    explicit TReservedRange(size_t Bytes) : FBytes(Bytes) {
        void* p = mmap(nullptr, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        FBase = p == MAP_FAILED ? nullptr : p;
    }
    ~TReservedRange() {
        if (FBase) munmap(FBase, FBytes);
    }
    TReservedRange(const TReservedRange&) = delete;
    TReservedRange& operator=(const TReservedRange&) = delete;

    // False when the address space could not be reserved (a limit on virtual memory).
    bool Valid() const { return FBase != nullptr; }

    // Count elements of T from the start of the range (Count · sizeof(T) must fit in it).
    template <class T>
    std::span<const T> Elements(size_t Count) const {
        return std::span<const T>(static_cast<const T*>(FBase), Count);
    }

private:
    void* FBase = nullptr;
    size_t FBytes;
};
