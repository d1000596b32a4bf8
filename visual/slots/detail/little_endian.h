// Little-endian fields of the slot streams, written field by field so that neither the host's
// byte order nor the alignment of a field matters (the slot record has a double at 572).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/streams.h"

// A little-endian host copies the bytes as they are (memcpy: any alignment); another
// host swaps them.
template <class T>
inline T LittleEndian(T V) {
    if constexpr (std::endian::native == std::endian::little) {
        return V;
    } else {
        T swapped = 0;
        for (size_t i = 0; i < sizeof(T); ++i) swapped = static_cast<T>((swapped << 8) | ((V >> (8 * i)) & 0xFF));
        return swapped;
    }
}
inline void PutUInt64Le(uint8_t* P, uint64_t V) {
    V = LittleEndian(V);
    std::memcpy(P, &V, 8);
}
inline uint64_t GetUInt64Le(const uint8_t* P) {
    uint64_t v;
    std::memcpy(&v, P, 8);
    return LittleEndian(v);
}
inline void PutInt32Le(uint8_t* P, int32_t V) {
    const uint32_t u = LittleEndian(static_cast<uint32_t>(V));
    std::memcpy(P, &u, 4);
}
inline int32_t GetInt32Le(const uint8_t* P) {
    uint32_t u;
    std::memcpy(&u, P, 4);
    return static_cast<int32_t>(LittleEndian(u));
}
inline void PutInt64Le(uint8_t* P, int64_t V) { PutUInt64Le(P, static_cast<uint64_t>(V)); }
inline int64_t GetInt64Le(const uint8_t* P) { return static_cast<int64_t>(GetUInt64Le(P)); }
inline void PutDoubleLe(uint8_t* P, double V) {
    uint64_t bits;
    std::memcpy(&bits, &V, 8);
    PutUInt64Le(P, bits);
}
inline double GetDoubleLe(const uint8_t* P) {
    const uint64_t bits = GetUInt64Le(P);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

inline void WriteInt32Le(TStream& S, int32_t V) {
    uint8_t b[4];
    PutInt32Le(b, V);
    S.WriteBuffer(b, 4);
}
// Raises EReadError when fewer than four bytes are left.
inline int32_t ReadInt32Le(TStream& S) {
    uint8_t b[4];
    S.ReadBuffer(b, 4);
    return GetInt32Le(b);
}
