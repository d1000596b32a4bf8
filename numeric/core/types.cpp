/*
 * Defines equality of complex values and the byte size and display name of each storage format.
 * The two format functions are separate switches over the same enumeration, so a new format needs
 * a case in both, and without one it counts as unknown.
 */
#include "numeric/core/types.h"

namespace {
bool HasNaN(const TCplx& z) { return std::isnan(z.Re) || std::isnan(z.Im); }
bool HasInf(const TCplx& z) { return std::isinf(z.Re) || std::isinf(z.Im); }
}  // namespace

bool operator==(const TCplx& a, const TCplx& b) {
    const bool aSpecial = HasNaN(a) || HasInf(a);
    const bool bSpecial = HasNaN(b) || HasInf(b);
    if (!aSpecial && !bSpecial) return a.Re == b.Re && a.Im == b.Im;
    // One NaN in either part is enough, and the other part is then ignored: (NaN, 1) equals (5,
    // NaN).
    if (HasNaN(a)) return HasNaN(b);
    if (HasInf(a)) return HasInf(b);
    // Reached when a is finite and b is not.
    return false;
}

int PrecisionBytes(TPrecision Precision, bool Complex) {
    int bytes;
    switch (Precision) {
        case prDouble: bytes = 8; break;
        case prSingle: case prInteger: case prCardinal: bytes = 4; break;
        case prSmallInt: case prWord: bytes = 2; break;
        case prShortInt: case prByte: case prMuLaw: case prALaw: bytes = 1; break;
        case prInt24: bytes = 3; break;
        // Returns before the doubling; CheckStreamPrecision recognises an unknown format by this
        // 0.
        default: return 0;
    }
    return Complex ? 2 * bytes : bytes;
}

// The texts are string literals, so the pointer stays valid and must not be freed.
const char* PrecisionName(TPrecision Precision) {
    switch (Precision) {
        case prDouble: return "float, 8 bytes";
        case prSingle: return "float, 4 bytes";
        case prInteger: return "integer, 4 bytes";
        case prCardinal: return "unsigned integer, 4 bytes";
        case prSmallInt: return "integer, 2 bytes";
        case prWord: return "unsigned integer, 2 bytes";
        case prShortInt: return "integer, 1 byte";
        case prByte: return "unsigned integer, 1 byte";
        case prMuLaw: return "MuLaw integer, 1 byte";
        case prALaw: return "ALaw integer, 1 byte";
        case prInt24: return "integer, 3 bytes";
        default: return "Unknown";
    }
}
