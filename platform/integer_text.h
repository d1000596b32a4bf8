// Integers read from text.
#pragma once

#include <cstdint>
#include <string>

// A decimal integer: leading spaces, an optional sign and at least one digit, nothing
// after them (a tab is not a blank here, as for the real numbers). Any other text, or a value outside the 32-bit range, raises EConvertError
// "'" Text "' is not a valid integer value".
int32_t StrToInt(const std::string& Text);
