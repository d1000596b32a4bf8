// Numbers and complex numbers written as text and read back, under the process-wide
// format settings (platform/format_settings.h). The writers produce "NAN", "INF" and
// "-INF" for the special values and the readers accept them; a complex number is
// written as its real part, the signed imaginary part and the letter i (3+2i, 3-i, i).
#pragma once

#include <string>

#include "numeric/core/types.h"

// X in the general format with 15 significant digits (7 in the single-precision
// build) and no minimum of exponent digits.
std::string SampleToStr(TSample X);
// X in the general format with Precision significant digits (1..18) and at least
// Digits exponent digits (0..4). Fixed notation while the value has no more integer
// digits than Precision and is at least 0.00001 in magnitude, else scientific
// ("1E20", "1.5E-6").
std::string SampleToStr(TSample X, int Digits, int Precision);
// X formatted by a format string: digit placeholders "0" and "#", a decimal point, a
// thousands separator ",", an exponent "E+", "E-", "e+" or "e-" followed by "0"s,
// quoted literals, and up to three sections separated by ";" for positive, negative
// and zero values. An empty Format gives SampleToStr(X).
std::string SampleToStr(TSample X, const std::string& Format);

// Z in complex text form, each part in the general format.
std::string CplxToStr(const TCplx& Z, int Digits, int Precision);
// Z with each part formatted by its own format string; the two parts are joined with
// nothing between them, so ImFormat supplies the sign and the "i". An empty format
// gives CplxToStr(Z, 0, 15) (precision 7 in the single-precision build).
std::string CplxToStr(const TCplx& Z, const std::string& ReFormat, const std::string& ImFormat);

// Reads a number strictly: blanks around an optionally signed number with the decimal
// separator of the format settings and an optional exponent. Raises EConvertError for any
// other text ("1,5" under a '.' separator, "NAN", "INF").
double StrToFloat(const std::string& Text);
// Reads a number written with either ',' or '.' as the decimal separator, or a text
// containing "NAN" or "INF" (upper or lower case; "-" anywhere makes it -INF).
// Raises EConvertError for any other text.
double StrToDouble(const std::string& Text);
TSample StrToSample(const std::string& Text);
// Reads a complex number: the real part, then the imaginary part with its sign in
// front of the first lower-case "i" (3+2i, -i, 2.5i, 1e-5+2i); what follows the "i" is
// ignored. Raises EConvertError when either part is not a number.
TCplx StrToCplx(const std::string& Text);

// The number that starts at Position (1-based) in a delimited text: skips delimiters
// at Position, reads up to the next delimiter and moves Position past it. Past the
// end of Text the result is 0 and Position becomes Length(Text) + 1.
double ParseNextValue(const std::string& Text, int& Position, const std::string& Delimiter);
TCplx ParseNextCplx(const std::string& Text, int& Position, const std::string& Delimiter);

// 1-based position of the first SubStr in Text at or after Offset, 0 when there is
// none. Offset < 1 raises EKorvaneException "Offset < 1".
int PosFrom(const std::string& SubStr, const std::string& Text, int Offset);

// The decimal separator of the global format settings.
char DecimalSeparatorChar();
