/*
 * Low-level helpers for thread identity, fixed-size stream fields, alignment, memory blocks and
 * truncation to a multiple. Stream fields are copied directly between memory and the stream,
 * without any conversion. Blocks from SafeGetMem come from malloc and are released with
 * SafeFreeMem, which uses the matching free.
 */
#include "numeric/core/utils.h"

#include <cstdlib>
#include <unistd.h>
#include <sys/syscall.h>

#include "numeric/core/errors.h"

uint32_t GetThreadId() {
    // The system call runs once per thread, and later calls return the stored id.
    thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
    return id;
}

void WriteInteger(TStream& Stream, int32_t Value) { Stream.Write(&Value, sizeof Value); }
void WriteSingle(TStream& Stream, float Value) { Stream.Write(&Value, sizeof Value); }
void WriteDouble(TStream& Stream, double Value) { Stream.Write(&Value, sizeof Value); }

int32_t ReadInteger(TStream& Stream) {
    // A short read must not pass for a value made of the bytes that were there.
    int32_t value = 0;
    Stream.ReadBuffer(&value, sizeof value);
    return value;
}

int32_t ReadInteger(TStream& Stream, int32_t& BytesRead) {
    // Starts at zero so that bytes a short read does not deliver have a defined value.
    int32_t value = 0;
    BytesRead = static_cast<int32_t>(Stream.Read(&value, sizeof value));
    return value;
}

int32_t ReadInteger(TStream& Stream, uint32_t& BytesRead) {
    int32_t value = 0;
    BytesRead = static_cast<uint32_t>(Stream.Read(&value, sizeof value));
    return value;
}

float ReadSingle(TStream& Stream) {
    float value = 0;
    Stream.Read(&value, sizeof value);
    return value;
}

double ReadDouble(TStream& Stream) {
    double value = 0;
    Stream.Read(&value, sizeof value);
    return value;
}

int AlignOffset(const void* P, int ElemSize) {
    const auto p = reinterpret_cast<uintptr_t>(P);
    // For P = 1000 the boundary is 1024, and the 24 bytes between make 3 elements of 8. P = 1024
    // is already aligned but goes on to 1152, giving 16 elements, not 0.
    return static_cast<int>(((p / MemoryAlignment) * MemoryAlignment + MemoryAlignment - p) / ElemSize);
}

uintptr_t AlignSize(const void* X) {
    const auto x = reinterpret_cast<uintptr_t>(X);
    // Adding the full 128 moves exact multiples up too: 256 and 257 both give 384.
    return (x + MemoryAlignment) / MemoryAlignment * MemoryAlignment;
}

uint32_t AlignSize(uint32_t X) { return (X + MemoryAlignment) / MemoryAlignment * MemoryAlignment; }

void* SafeGetMem(size_t Size) {
    // malloc may return null for size 0, which the test below would report as out of memory.
    if (Size == 0) return nullptr;
    void* p = std::malloc(Size);
    if (!p) throw EOutOfMemory("Korvane: Out of memory!");
    return p;
}

void SafeFreeMem(void*& P) {
    if (P) {
        std::free(P);
        P = nullptr;
    }
}

int64_t TruncToMultiple(TSample X, int N) {
    // The fraction is dropped before the division: X = 17.9 with N = 5 becomes 17, then 3, then
    // 15.
    const int64_t t = FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc);
    return IntDiv<int64_t>(t, N) * N;
}

int32_t TruncToMultiple(int32_t A, int32_t N) { return IntDiv(A, N) * N; }
