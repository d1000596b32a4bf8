// Counts the heap allocations of a test program by replacing operator new. Include it
// in exactly one source file of the program; AllocationCount() is the number so far,
// ThreadAllocationCount() that of the calling thread.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> AllocationCounter{0};

inline thread_local long ThreadAllocationCounter = 0;

inline long AllocationCount() { return AllocationCounter.load(); }
inline long ThreadAllocationCount() { return ThreadAllocationCounter; }

void* operator new(std::size_t Size) {
    AllocationCounter.fetch_add(1, std::memory_order_relaxed);
    ++ThreadAllocationCounter;
    if (void* p = std::malloc(Size ? Size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    AllocationCounter.fetch_add(1, std::memory_order_relaxed);
    ++ThreadAllocationCounter;
    return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept { return operator new(Size, Tag); }
// Every delete that can meet the memory of the replacements above frees it.
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
