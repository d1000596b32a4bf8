// Fixed-layout records of the spectrum components: a value copied into or out of the
// record's bytes at a byte offset, in the machine's byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <class T, std::size_t N>
void Put(std::array<uint8_t, N>& Bytes, int Offset, T Value) {
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(T));
}

template <class T, std::size_t N>
T Get(const std::array<uint8_t, N>& Bytes, int Offset) {
    T v;
    std::memcpy(&v, Bytes.data() + Offset, sizeof(T));
    return v;
}
