// Small utilities of the numeric core: thread identity, interlocked counters,
// 32- and 64-bit stream fields, alignment arithmetic and guarded memory calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "numeric/core/types.h"
#include "platform/streams.h"

// Identifier of the calling thread (the operating system's thread id).
uint32_t GetThreadId();

// Atomically add or subtract 1 and return the new value.
inline int32_t LockedInc(int32_t& Counter) {
    return std::atomic_ref<int32_t>(Counter).fetch_add(1, std::memory_order_acq_rel) + 1;
}
inline int32_t LockedDec(int32_t& Counter) {
    return std::atomic_ref<int32_t>(Counter).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

// Stream fields in the machine's (little-endian) order. ReadInteger(Stream) raises
// EReadError when fewer than 4 bytes remain; the other fields do not check the byte
// count (the forms with BytesRead report it) and the stream's own Read/Write decide
// what happens at its end.
void WriteInteger(TStream& Stream, int32_t Value);
void WriteSingle(TStream& Stream, float Value);
void WriteDouble(TStream& Stream, double Value);
int32_t ReadInteger(TStream& Stream);
int32_t ReadInteger(TStream& Stream, int32_t& BytesRead);
int32_t ReadInteger(TStream& Stream, uint32_t& BytesRead);
float ReadSingle(TStream& Stream);
double ReadDouble(TStream& Stream);

// Whole elements from P up to the next multiple of 128 strictly above P.
int AlignOffset(const void* P, int ElemSize);
// The next multiple of 128 strictly above X.
uintptr_t AlignSize(const void* X);
uint32_t AlignSize(uint32_t X);

// A new block of Size bytes; null when Size is 0. Raises EOutOfMemory on failure.
void* SafeGetMem(size_t Size);
// Frees P when it is not null and sets it to null.
void SafeFreeMem(void*& P);

// Trunc(X) div N * N with 64-bit division; A div N * N.
int64_t TruncToMultiple(TSample X, int N);
int32_t TruncToMultiple(int32_t A, int32_t N);

// The rotation of a cyclic rotation by Offset over Len > 0 places: Offset mod Len made
// non-negative, 0 .. Len - 1.
inline int RotationOf(int Offset, int Len) {
    const int r = Offset % Len;
    return r < 0 ? r + Len : r;
}
