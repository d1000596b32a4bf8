/*
 * Converts text between UTF-8, code page 1252 and UTF-16, and checks UTF-8. Both code page
 * directions share the HighControls table, searched one way and indexed the other, and the
 * converters that produce UTF-8 write it through AppendUtf8. Input that a converter cannot read or
 * hold becomes a replacement character, and decoding goes on behind it. IsValidUtf8 instead
 * rejects the whole text at the first malformed sequence.
 */
#include "platform/codepage.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The answer is one byte's value. Code points 0x80..0x9F are looked up like the rest: 0x81 is in
// the table and stays, 0x80 is not and becomes '?', while 0x20AC at index 0 gives 0x80.
int EncodeCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == cp) return 0x80 + i;
    return '?';
}

// Each longer form starts with its marker bits and the top bits of cp, then carries six bits per
// byte: 0xE9 gives C3 A9. The callers keep cp within 0x10FFFF and out of the surrogates, as
// nothing is checked here.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Utf8ToCp1252(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    size_t i = 0;
    while (i < Text.size()) {
        const auto b = static_cast<uint8_t>(Text[i]);
        char32_t cp;
        size_t extra;
        if (b < 0x80) { cp = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else { out += '?'; ++i; continue; }  // stray continuation or invalid lead byte
        bool valid = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= Text.size() || (static_cast<uint8_t>(Text[i + k]) & 0xC0) != 0x80) { valid = false; break; }
            cp = (cp << 6) | (static_cast<uint8_t>(Text[i + k]) & 0x3F);
        }
        // Only the lead byte is given up, so a good character right after it survives: C3 41 gives
        // "?A".
        if (!valid) { out += '?'; ++i; continue; }
        out += static_cast<char>(EncodeCodePoint(cp));
        i += extra + 1;
    }
    return out;
}

std::string Cp1252ToUtf8(const std::string& Bytes) {
    std::string out;
    out.reserve(Bytes.size());
    for (char c : Bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x80 && b < 0xA0) AppendUtf8(out, HighControls[b - 0x80]);
        else AppendUtf8(out, b);
    }
    return out;
}

bool IsValidUtf8(std::string_view Bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
    const size_t n = Bytes.size();
    size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (uint64_t word; n - i >= 8 && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        // C0 and C1 could only start overlong forms, and F5 upwards only values past 0x10FFFF, so
        // the lead ranges below leave them out.
        const unsigned c = p[i];
        size_t more;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms of three and four bytes, surrogates and values above the last code point
        // pass the bit tests and are caught only here: ED A0 80 gives 0xD800.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string Utf16ToUtf8(const unsigned char* P, size_t Bytes, bool BigEndian) {
    std::string out;
    out.reserve(Bytes);
    auto unit = [&](size_t i) -> uint32_t {
        return BigEndian ? (uint32_t(P[i]) << 8) | P[i + 1] : (uint32_t(P[i + 1]) << 8) | P[i];
    };
    size_t i = 0;
    while (i + 1 < Bytes) {
        uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < Bytes) {
            const uint32_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half holds ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // The second unit is left in place and is decoded by itself on the next pass.
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    if (i < Bytes) AppendUtf8(out, 0xFFFD);
    return out;
}
