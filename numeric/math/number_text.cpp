/*
 * Writes samples and complex numbers as text and reads them back. The readers end in one strict
 * scanner, which takes the decimal separator as an argument, rebuilds the number with a '.' and
 * converts it in the C locale. The lenient reader wraps that scanner, the complex reader splits
 * its text at the imaginary unit and passes both halves to the lenient reader, and the field
 * readers cut one piece out of a delimited text before converting it. The separator is read from
 * the shared FormatSettings at each call, so it must not change halfway through a text.
 */
#include "numeric/math/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>
#include <locale.h>

#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/format_settings.h"
#include "platform/text.h"

namespace {

constexpr int DefaultPrecision = TPrecisionTraits::TextDigits;
constexpr double LargestSample = std::numeric_limits<TSample>::max();

std::string FormatGeneral(double v, int precision, int digits) {
    return FormatFloatGeneral(v, precision, digits, LargestSample);
}

std::string FormatWithString(const std::string& format, double v) {
    return FormatFloat(format, v, DefaultPrecision, LargestSample);
}

// ---------------------------------------------------------------------------
// Text to number.

locale_t CLocale() {
    // Made on the first call and kept for the life of the process, so the conversion ignores
    // whatever locale the program has set.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The runtime's text-to-float conversion: blanks around the number, an optional sign,
// digits with at most one decimal separator (Sep), an optional exponent. Values
// beyond the range of a double fail.
bool TextToFloat(const std::string& text, char sep, double& value) {
    size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    std::string buf;
    if (i < end && (text[i] == '+' || text[i] == '-')) buf += text[i++];
    int mantissaDigits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            buf += c;
            ++mantissaDigits;
        } else if (c == sep && !point) {
            // The C locale knows only '.', so the copy gets one whatever sep is. A second
            // separator ends the scan and is then left over: "1.2.3" fails at the i != end test.
            buf += '.';
            point = true;
        } else {
            break;
        }
    }
    // Digits on either side of the separator are enough: "5." and ".5" pass, while "", "+" and "."
    // fail here.
    if (mantissaDigits == 0) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        buf += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) buf += text[i++];
        int expDigits = 0;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) buf += text[i];
        // An exponent mark must have digits, so "1e" and "1e+" are errors and do not read as 1.
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    // strtod_l sets errno on a range error but does not clear it on success, so an old ERANGE
    // would be mistaken for a new one.
    errno = 0;
    char* stop = nullptr;
    const double v = strtod_l(buf.c_str(), &stop, CLocale());
    if (stop != buf.c_str() + buf.size()) return false;
    // ERANGE also reports underflow, which is accepted: "1e-400" reads as a zero or tiny value,
    // while "1e400" becomes infinite and fails.
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

[[noreturn]] void RaiseInvalidFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

}  // namespace

// ---------------------------------------------------------------------------

TCplx::TCplx(const std::string& Text) : TCplx(StrToCplx(Text)) {}

std::string SampleToStr(TSample X) { return FormatGeneral(X, DefaultPrecision, 0); }

// The public order is exponent digits, then precision; FormatGeneral takes them the other way
// round.
std::string SampleToStr(TSample X, int Digits, int Precision) { return FormatGeneral(X, Precision, Digits); }

std::string SampleToStr(TSample X, const std::string& Format) {
    if (Format.empty()) return SampleToStr(X);
    return FormatWithString(Format, X);
}

// A zero part is left out, and an imaginary part of 1 or -1 is written without its digit. A
// negative imaginary part brings its own minus, so only the other branch adds a sign: (3, -2)
// gives "3-2i" and (3, 2) gives "3+2i".
std::string CplxToStr(const TCplx& Z, int Digits, int Precision) {
    auto f = [&](TSample v) { return FormatGeneral(v, Precision, Digits); };
    if (Z.Im == 0) return f(Z.Re);
    if (Z.Re != 0) {
        if (Z.Im < 0) return Z.Im == -1 ? f(Z.Re) + "-i" : f(Z.Re) + f(Z.Im) + "i";
        // Im > 0, or NaN
        return Z.Im == 1 ? f(Z.Re) + "+i" : f(Z.Re) + "+" + f(Z.Im) + "i";
    }
    if (Z.Im == -1) return "-i";
    if (Z.Im == 1) return "i";
    return f(Z.Im) + "i";
}

std::string CplxToStr(const TCplx& Z, const std::string& ReFormat, const std::string& ImFormat) {
    if (ReFormat.empty() || ImFormat.empty()) return CplxToStr(Z, 0, DefaultPrecision);
    if (Z.Im == 0) return FormatWithString(ReFormat, Z.Re);
    if (Z.Re == 0) return FormatWithString(ImFormat, Z.Im);
    return FormatWithString(ReFormat, Z.Re) + FormatWithString(ImFormat, Z.Im);
}

double StrToFloat(const std::string& Text) {
    double v;
    if (TextToFloat(Text, FormatSettings.DecimalSeparator, v)) return v;
    RaiseInvalidFloat(Text);
}

double StrToDouble(const std::string& Text) {
    double v;
    if (TextToFloat(Text, FormatSettings.DecimalSeparator, v)) return v;
    std::string u = UpperCaseAscii(Text);
    // Tested before INF, so a text that contains both names reads as NaN.
    if (u.find("NAN") != std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    if (u.find("INF") != std::string::npos)
        return u.find('-') != std::string::npos ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
    // Only the first ',' or '.' is replaced, so a text with grouping such as "1,234.5" still has a
    // second separator and raises.
    const size_t p = u.find_first_of(",.");
    if (p != std::string::npos) u[p] = FormatSettings.DecimalSeparator;
    if (TextToFloat(u, FormatSettings.DecimalSeparator, v)) return v;
    RaiseInvalidFloat(Text);
}

TSample StrToSample(const std::string& Text) { return static_cast<TSample>(StrToDouble(Text)); }

namespace {

// Text with every name of infinity ("INF", "INFINITY", in any case) in upper case, so
// that the "i" of such a name is not taken for the imaginary unit.
std::string InfinityNamesUpper(const std::string& Text) {
    std::string masked = Text;
    const std::string upper = UpperCaseAscii(Text);
    for (size_t k = upper.find("INF"); k != std::string::npos; k = upper.find("INF", k)) {
        // The long name is tried first so that its later i's are covered too. In "2+infi" just
        // three letters are raised, which leaves the last "i" as the unit.
        const size_t n = upper.compare(k, 8, "INFINITY") == 0 ? 8 : 3;
        for (size_t j = k; j < k + n; ++j) masked[j] = upper[j];
        k += n;
    }
    return masked;
}

}  // namespace

// The unit is searched for in the masked copy, but the pieces are cut from Text; this works
// because masking changes letters and not positions.
TCplx StrToCplx(const std::string& Text) {
    const size_t p = InfinityNamesUpper(Text).find('i');
    if (p == std::string::npos) return {StrToSample(Text), 0};
    // Leftwards from the "i" for a sign that is not an exponent's.
    size_t q = std::string::npos;
    // In "1e-5+2i" the "i" is at 6 and the scan stops at the '+' at 4, giving "1e-5" and "+2". In
    // "1e-5i" the '-' follows an 'e' and is passed over, so the whole text is imaginary.
    for (size_t k = p; k-- > 0;) {
        const char c = Text[k];
        if ((c == '+' || c == '-') && (k == 0 || (Text[k - 1] != 'E' && Text[k - 1] != 'e'))) {
            q = k;
            break;
        }
    }
    if (q == std::string::npos) {
        const std::string im = Text.substr(0, p);
        return {0, im.empty() ? TSample(1) : StrToSample(im)};
    }
    // The sign stays with the digits, so a bare "+" or "-" is what remains of "3+i" or "3-i" and
    // stands for 1 or -1.
    const std::string imText = Text.substr(q, p - q);
    TSample im;
    if (imText == "+")
        im = 1;
    else if (imText == "-")
        im = -1;
    else
        im = StrToSample(imText);
    const std::string reText = Text.substr(0, q);
    // A malformed real part is an error like a malformed imaginary part.
    const TSample re = reText.empty() || reText == " " ? TSample(0) : StrToSample(reText);
    return {re, im};
}

int PosFrom(const std::string& SubStr, const std::string& Text, int Offset) {
    if (Offset < 1) RaiseKorvaneError("Offset < 1");
    // One past the end is still a valid start, where only an empty SubStr can be found; the check
    // also keeps the search from starting beyond that.
    if (static_cast<size_t>(Offset) > Text.size() + 1) return 0;
    const size_t p = Text.find(SubStr, static_cast<size_t>(Offset - 1));
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

namespace {

// The text of the next field and the position after it, by the rules of
// ParseNextValue; false when Position is past the end of Text.
bool NextField(const std::string& text, int& position, const std::string& delimiter, std::string& field) {
    int p = PosFrom(delimiter, text, position);
    // Steps over delimiters that begin at the position, so empty fields are not reported: in ";;5"
    // the position moves from 1 to 3 and the field is "5".
    while (p == position) {
        ++position;
        p = PosFrom(delimiter, text, position);
    }
    if (p > 0) {
        field = text.substr(position - 1, p - position);
        position = p + static_cast<int>(delimiter.size());
        return true;
    }
    // The last field has no delimiter after it. After "1;" the position is already past the end,
    // so no empty field follows.
    const bool inside = static_cast<size_t>(position) <= text.size();
    if (inside) field = text.substr(position - 1);
    position = static_cast<int>(text.size()) + 1;
    return inside;
}

}  // namespace

// A result of 0 does not tell the end of Text from a field of "0". Position moves before the field
// is converted, so after an EConvertError it already points past the bad field.
double ParseNextValue(const std::string& Text, int& Position, const std::string& Delimiter) {
    std::string field;
    if (!NextField(Text, Position, Delimiter, field)) return 0;
    return StrToDouble(field);
}

TCplx ParseNextCplx(const std::string& Text, int& Position, const std::string& Delimiter) {
    std::string field;
    if (!NextField(Text, Position, Delimiter, field)) return {0, 0};
    return StrToCplx(field);
}

char DecimalSeparatorChar() { return FormatSettings.DecimalSeparator; }
