// Little-endian fields of the slot streams, written byte by byte so that neither the host's
// byte order nor the alignment of a field matters (the slot record has a double at 572).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/streams.h"

inline void PutUInt64Le(uint8_t* P, uint64_t V) {
    for (int i = 0; i < 8; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}
inline uint64_t GetUInt64Le(const uint8_t* P) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | P[i];
    return v;
}
inline void PutInt32Le(uint8_t* P, int32_t V) {
    const auto u = static_cast<uint32_t>(V);
    for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(u >> (8 * i));
}
inline int32_t GetInt32Le(const uint8_t* P) {
    return static_cast<int32_t>(uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) |
                                (uint32_t(P[3]) << 24));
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
