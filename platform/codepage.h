// Single-byte strings stored in files and streams use Windows code page 1252.
// In memory the system keeps text as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 to code page 1252. Characters that the code page cannot hold become '?'.
std::string Utf8ToCp1252(const std::string& Text);
// Code page 1252 to UTF-8. The five unassigned bytes map to the C1 controls of the same value.
std::string Cp1252ToUtf8(const std::string& Bytes);
// Whether Bytes is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);
// UTF-16 text (Bytes bytes at P, little- or big-endian) to UTF-8; unpaired surrogates and an
// odd last byte become U+FFFD.
std::string Utf16ToUtf8(const unsigned char* P, size_t Bytes, bool BigEndian);
