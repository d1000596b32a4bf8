// Single-byte strings stored in files and streams use Windows code page 1252.
// In memory the system keeps text as UTF-8.
#pragma once

#include <string>

// UTF-8 to code page 1252. Characters that the code page cannot hold become '?'.
std::string Utf8ToCp1252(const std::string& Text);
// Code page 1252 to UTF-8. The five unassigned bytes map to the C1 controls of the same value.
std::string Cp1252ToUtf8(const std::string& Bytes);
