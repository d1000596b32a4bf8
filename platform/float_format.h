// Numbers written as text by the process-wide format settings (format_settings.h): the
// general format and format strings. Texts never go beyond Largest, the largest finite
// value of the caller's type, so that whatever is written reads back into that type.
#pragma once

#include <limits>
#include <string>

// V in the general format with Precision significant digits (1..18) and at least Digits
// exponent digits (0..4): fixed notation while the value has no more integer digits than
// Precision and is at least 0.00001 in magnitude, else scientific ("1E20", "1.5E-6").
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFloatGeneral(double V, int Precision, int Digits,
                               double Largest = std::numeric_limits<double>::max());

// V formatted by a format string: digit placeholders "0" and "#", a decimal point, a
// thousands separator ",", an exponent "E+", "E-", "e+" or "e-" followed by "0"s, quoted
// literals, and up to three sections separated by ";" for positive, negative and zero
// values ("#,##0.###s" gives "1,234.5s" for 1234.5). An empty first section gives the
// general format with GeneralPrecision digits.
std::string FormatFloat(const std::string& Format, double V, int GeneralPrecision = 15,
                        double Largest = std::numeric_limits<double>::max());
