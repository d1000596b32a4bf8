// What the stream targets share: snapshots of the objects (to see that a refusal
// changed nothing), the header words of a stream read as the format describes them, and
// the stored values decoded straight from their bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numeric/core/types.h"
#include "numeric/intvec/vecint.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/codepage.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_target.h"

namespace fuzz {

// Values compared bit for bit (NaN included).
inline std::vector<uint8_t> StoredBytes(const TKorvane& K) {
    const size_t n = static_cast<size_t>(K.Length()) * (K.Complex() ? 2 : 1) * sizeof(TSample);
    const auto* p = reinterpret_cast<const uint8_t*>(K.Values());
    return n == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + n);
}

struct TVecSnapshot {
    int Length;
    bool Complex;
    int Tag;
    std::string Caption;
    bool Check;
    std::vector<uint8_t> Values;
    bool operator==(const TVecSnapshot&) const = default;
};

inline TVecSnapshot Snap(const TVec& V) {
    return {V.Length(), V.Complex(), V.Tag(), V.Caption(), V.ConditionCheck(), StoredBytes(V)};
}

struct TRixSnapshot {
    int Rows, Cols;
    bool Complex;
    int Tag;
    std::string Caption;
    bool Check, Quadratic, AutoRixType, Refine, Unit;
    int Balance, ConditionNumber, TriangleForm, SuperDiag, SubDiag;
    std::vector<uint8_t> Values;
    bool operator==(const TRixSnapshot&) const = default;
};

inline TRixSnapshot Snap(const TRix& M) {
    return {M.Rows(),          M.Cols(),         M.Complex(),           M.Tag(),
            M.Caption(),       M.ConditionCheck(), M.Quadratic(),       M.AutoRixType(),
            M.RefineSolution(), M.TriangleUnit(), int(M.Balance()),     int(M.ConditionNumber()),
            int(M.TriangleForm()), M.SuperDiag(), M.SubDiag(),          StoredBytes(M)};
}

struct TVecIntSnapshot {
    int Length;
    int Width;
    int Tag;
    std::string Caption;
    bool Check;
    std::vector<int32_t> Values;
    bool operator==(const TVecIntSnapshot&) const = default;
};

inline TVecIntSnapshot Snap(const TVecInt& V) {
    TVecIntSnapshot s{V.Length(), int(V.IntPrecision()), V.Tag(), V.Caption(), V.ConditionCheck(), {}};
    for (int i = 0; i < V.Length(); ++i) s.Values.push_back(V.DefaultArray(i));
    return s;
}

// ---- The format, read independently of the readers -------------------------------

// Header word Word of a stream (4-byte floats from Offset), in the given byte order.
inline float Word(const uint8_t* Data, size_t Offset, int Word, bool BigEndian) {
    uint8_t b[4];
    std::memcpy(b, Data + Offset + 4 * static_cast<size_t>(Word), 4);
    if (BigEndian) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
    float f;
    std::memcpy(&f, b, 4);
    return f;
}

// A header word as the count or flag it holds: the nearest integer, halves to even; NaN,
// infinities and values beyond 32 bits are the integer indefinite (the lowest integer),
// as every float-to-integer conversion of the system defines them.
inline std::optional<long> WordInt(float F) {
    if (!std::isfinite(F) || std::fabs(F) >= 2147483648.0f) return long{INT32_MIN};
    return static_cast<long>(std::nearbyint(F));
}

// How many stored values of Precision lie whole in Available bytes: a stream may end
// inside its values.
inline size_t DeliveredValues(int64_t Available, int Precision) {
    const int size = PrecisionBytes(static_cast<TPrecision>(Precision));
    return size > 0 && Available > 0 ? static_cast<size_t>(Available) / static_cast<size_t>(size) : 0;
}

inline int32_t LittleInt32(const uint8_t* P) {
    int32_t v;
    std::memcpy(&v, P, 4);
    return v;
}

// Element K of a run of stored values of a format whose decoding needs no tables; empty
// for the companding formats. Big-endian values are reversed first.
inline std::optional<double> StoredValue(const uint8_t* P, int Precision, size_t K, bool BigEndian) {
    static const int bytes[] = {8, 4, 4, 4, 2, 2, 1, 1, 1, 1, 3};
    if (Precision < 0 || Precision > 10) return std::nullopt;
    const int n = bytes[Precision];
    uint8_t b[8] = {};
    std::memcpy(b, P + K * static_cast<size_t>(n), static_cast<size_t>(n));
    if (BigEndian) std::reverse(b, b + n);
    switch (Precision) {
        case prDouble: { double d; std::memcpy(&d, b, 8); return d; }
        case prSingle: { float f; std::memcpy(&f, b, 4); return f; }
        case prInteger: { int32_t v; std::memcpy(&v, b, 4); return v; }
        case prCardinal: { uint32_t v; std::memcpy(&v, b, 4); return v; }
        case prSmallInt: { int16_t v; std::memcpy(&v, b, 2); return v; }
        case prWord: { uint16_t v; std::memcpy(&v, b, 2); return v; }
        case prShortInt: return static_cast<int8_t>(b[0]);
        case prByte: return b[0];
        case prInt24: {
            const int32_t v = static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
            return v;
        }
        default: return std::nullopt;
    }
}

// Whether a sample holds the stored value Stored as the sample type does: NaN for NaN,
// otherwise the value converted to the sample type (values beyond its range are not
// compared).
inline bool SampleHolds(TSample Sample, double Stored) {
    if (std::isnan(Stored)) return std::isnan(Sample);
    if (std::fabs(Stored) > double(std::numeric_limits<TSample>::max())) return true;
    return Sample == static_cast<TSample>(Stored);
}

// The caption that starts at P as the reader keeps it (a count, then at most 254 of its
// bytes, decoded; nothing for a count of 0 or below), and the bytes it takes.
inline std::string StoredCaption(const uint8_t* P, size_t& Bytes) {
    const int32_t count = LittleInt32(P);
    Bytes = 4 + static_cast<size_t>(std::max(count, 0));
    return Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(P + 4), count > 0 ? std::min(count, 254) : 0));
}

// Reads a header and the values after it from Bytes into Object; true when refused.
template <class T>
bool ReadRefused(T& Object, const std::vector<uint8_t>& Bytes, bool BigEndian, TPrecision& Precision) {
    TMemoryStream stream(Bytes);
    const TEndianness endian = BigEndian ? boBigEndian : boLittleEndian;
    return Refused([&] {
        Precision = Object.ReadHeader(stream, endian);
        Object.ReadValues(stream, Precision, endian);
    });
}

}  // namespace fuzz
