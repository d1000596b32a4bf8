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
#include "platform/format_settings.h"

namespace {

constexpr int DefaultPrecision = TPrecisionTraits::TextDigits;
// The most significant digits any conversion produces.
constexpr int MaxDigits = 18;

// ---------------------------------------------------------------------------
// Decimal digits of a finite, non-negative value: value = 0 when Digits is empty,
// else D1.D2D3... x 10^Exponent with no trailing zeros in Digits.

struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

// 41 correctly rounded significant digits: enough that rounding them half away from
// zero at any position up to MaxDigits gives the rounding of the exact value.
TDecimal ToDecimal(double a) {
    TDecimal d;
    if (a == 0) return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 40);
    const std::string s(buf, res.ptr);
    const size_t e = s.find('e');
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.Exponent = std::atoi(s.c_str() + e + 1);
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

// Whether a is larger than b.
bool DecimalAbove(const TDecimal& a, const TDecimal& b) {
    if (a.Digits.empty() || b.Digits.empty()) return !a.Digits.empty();
    if (a.Exponent != b.Exponent) return a.Exponent > b.Exponent;
    return a.Digits > b.Digits;
}

// The largest finite sample: no text the library writes goes beyond it, so that every
// such text reads back.
const TDecimal& LargestSample() {
    static const TDecimal largest = ToDecimal(std::numeric_limits<TSample>::max());
    return largest;
}

// Keeps Count significant digits, rounding half away from zero; Count <= 0 keeps none
// (the value becomes 0, or one unit of the place above the first digit). A value that
// would round up past the largest finite sample is cut instead.
void RoundDecimal(TDecimal& d, int count) {
    if (d.Digits.empty() || count >= static_cast<int>(d.Digits.size())) return;
    if (count < 0) {
        d.Digits.clear();
        return;
    }
    const bool up = d.Digits[count] >= '5';
    TDecimal exact;
    if (up) exact = d;
    d.Digits.resize(count);
    if (up) {
        int k = count - 1;
        while (k >= 0 && d.Digits[k] == '9') d.Digits[k--] = '0';
        if (k >= 0)
            ++d.Digits[k];
        else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
        if (DecimalAbove(d, LargestSample()) && !DecimalAbove(exact, LargestSample())) {
            d = exact;
            d.Digits.resize(count);
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// The digit of the place 10^Place.
char DigitAt(const TDecimal& d, int place) {
    const int index = d.Exponent - place;
    return index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0';
}

std::string ExponentDigits(int e, int minDigits) {
    std::string s = std::to_string(e < 0 ? -e : e);
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, minDigits - s.size(), '0');
    return s;
}

std::string SpecialText(double v) {
    if (std::isnan(v)) return "NAN";
    return v > 0 ? "INF" : "-INF";
}

// ---------------------------------------------------------------------------
// The general format.

std::string FormatGeneral(double v, int precision, int digits) {
    if (!std::isfinite(v)) return SpecialText(v);
    if (precision < 1) precision = 1;
    if (precision > MaxDigits) precision = MaxDigits;
    if (digits < 0) digits = 0;
    if (digits > 4) digits = 4;
    if (v == 0) return "0";

    TDecimal d = ToDecimal(std::fabs(v));
    RoundDecimal(d, precision);
    const char sep = FormatSettings.DecimalSeparator;
    std::string out = v < 0 ? "-" : "";
    const int n = static_cast<int>(d.Digits.size());
    if (d.Exponent + 1 > precision || d.Exponent < -5) {
        out += d.Digits[0];
        if (n > 1) {
            out += sep;
            out.append(d.Digits, 1, std::string::npos);
        }
        out += 'E';
        if (d.Exponent < 0) out += '-';
        out += ExponentDigits(d.Exponent, digits);
        return out;
    }
    if (d.Exponent >= 0) {
        for (int p = d.Exponent; p >= 0; --p) out += DigitAt(d, p);
        if (n > d.Exponent + 1) {
            out += sep;
            out.append(d.Digits, d.Exponent + 1, std::string::npos);
        }
    } else {
        out += '0';
        out += sep;
        out.append(-d.Exponent - 1, '0');
        out += d.Digits;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Format strings.

struct TFormatToken {
    enum TKind { Literal, Zero, Hash, Point, Exponent } Kind;
    std::string Text;      // Literal
    char ExpChar = 'E';    // Exponent
    bool ExpPlus = false;  // Exponent: "+" written for positive exponents
    int ExpDigits = 0;     // Exponent: minimum digits
};

struct TFormatSection {
    std::vector<TFormatToken> Tokens;
    int IntPlaceholders = 0;
    int ForcedInt = 0;  // digits written even when leading zeros
    int FracPlaceholders = 0;
    int RequiredFrac = 0;  // fraction digits written even when trailing zeros
    bool Thousands = false;
    bool Scientific = false;
};

std::vector<std::string> SplitSections(const std::string& format) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

TFormatSection ParseSection(const std::string& s) {
    TFormatSection sec;
    bool afterPoint = false, afterExponent = false;
    int firstZeroInt = -1, lastZeroFrac = -1;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            const size_t end = s.find(c, i + 1);
            const size_t stop = end == std::string::npos ? n : end;
            sec.Tokens.push_back({TFormatToken::Literal, s.substr(i + 1, stop - i - 1)});
            i = stop;
        } else if ((c == '0' || c == '#') && !afterExponent) {
            const bool zero = c == '0';
            sec.Tokens.push_back({zero ? TFormatToken::Zero : TFormatToken::Hash, ""});
            if (afterPoint) {
                if (zero) lastZeroFrac = sec.FracPlaceholders;
                ++sec.FracPlaceholders;
            } else {
                if (zero && firstZeroInt < 0) firstZeroInt = sec.IntPlaceholders;
                ++sec.IntPlaceholders;
            }
        } else if (c == '.' && !afterExponent) {
            if (!afterPoint) sec.Tokens.push_back({TFormatToken::Point, ""});
            afterPoint = true;
        } else if (c == ',') {
            sec.Thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < n && (s[i + 1] == '+' || s[i + 1] == '-') && !afterExponent) {
            TFormatToken t{TFormatToken::Exponent, ""};
            t.ExpChar = c;
            t.ExpPlus = s[i + 1] == '+';
            i += 2;
            while (i < n && s[i] == '0') {
                ++t.ExpDigits;
                ++i;
            }
            --i;
            sec.Tokens.push_back(t);
            sec.Scientific = true;
            afterExponent = true;
        } else {
            sec.Tokens.push_back({TFormatToken::Literal, std::string(1, c)});
        }
    }
    sec.ForcedInt = firstZeroInt < 0 ? 0 : sec.IntPlaceholders - firstZeroInt;
    sec.RequiredFrac = lastZeroFrac + 1;
    return sec;
}

// Writes the absolute value a by the section; returns false when it rounds to zero.
bool WriteSection(const TFormatSection& sec, double a, std::string& out) {
    TDecimal d = ToDecimal(a);
    int exponent = 0;
    const int intDigits = sec.IntPlaceholders > 0 ? sec.IntPlaceholders : 1;
    if (sec.Scientific) {
        if (!d.Digits.empty()) {
            RoundDecimal(d, std::min(MaxDigits, intDigits + sec.FracPlaceholders));
            exponent = d.Exponent - (intDigits - 1);
        }
    } else if (!d.Digits.empty()) {
        RoundDecimal(d, std::min(MaxDigits, d.Exponent + 1 + sec.FracPlaceholders));
    }
    const bool zero = d.Digits.empty();
    // Digits of the integer part and of the fraction, by place relative to 10^exponent.
    std::string intStr;
    if (!zero)
        for (int p = d.Exponent - exponent; p >= 0; --p) intStr += DigitAt(d, p + exponent);
    if (static_cast<int>(intStr.size()) < sec.ForcedInt) intStr.insert(0, sec.ForcedInt - intStr.size(), '0');
    std::string frac;
    for (int k = 1; k <= sec.FracPlaceholders; ++k) frac += DigitAt(d, exponent - k);
    while (static_cast<int>(frac.size()) > sec.RequiredFrac && frac.back() == '0') frac.pop_back();

    const bool group = sec.Thousands && !sec.Scientific && FormatSettings.ThousandSeparator != 0;
    const int len = static_cast<int>(intStr.size());
    auto emitIntDigit = [&](int index) {
        out += intStr[index];
        const int fromRight = len - 1 - index;
        if (group && fromRight > 0 && fromRight % 3 == 0) out += FormatSettings.ThousandSeparator;
    };
    auto emitLeading = [&](int count) {
        for (int k = 0; k < count; ++k) emitIntDigit(k);
    };

    bool intWritten = false;
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    for (const auto& t : sec.Tokens) {
        switch (t.Kind) {
            case TFormatToken::Literal:
                out += t.Text;
                break;
            case TFormatToken::Zero:
            case TFormatToken::Hash:
                if (!afterPoint) {
                    if (intIndex == 0) {
                        emitLeading(std::max(0, len - sec.IntPlaceholders));
                        intWritten = true;
                    }
                    const int k = len - sec.IntPlaceholders + intIndex;
                    if (k >= 0) emitIntDigit(k);
                    ++intIndex;
                } else {
                    if (fracIndex < static_cast<int>(frac.size())) out += frac[fracIndex];
                    ++fracIndex;
                }
                break;
            case TFormatToken::Point:
                if (!intWritten) {
                    emitLeading(len);
                    intWritten = true;
                }
                if (!frac.empty()) out += FormatSettings.DecimalSeparator;
                afterPoint = true;
                break;
            case TFormatToken::Exponent:
                if (!intWritten) {
                    emitLeading(len);
                    intWritten = true;
                }
                out += t.ExpChar;
                if (exponent < 0)
                    out += '-';
                else if (t.ExpPlus)
                    out += '+';
                out += ExponentDigits(exponent, t.ExpDigits);
                break;
        }
    }
    if (!intWritten) emitLeading(len);
    return !zero;
}

std::string FormatWithString(const std::string& format, double v) {
    if (!std::isfinite(v)) return SpecialText(v);
    std::vector<std::string> sections = SplitSections(format);
    if (sections.size() > 3) sections.resize(3);
    if (sections[0].empty()) return FormatGeneral(v, DefaultPrecision, 0);

    const bool hasNegative = sections.size() >= 2 && !sections[1].empty();
    const bool hasZero = sections.size() >= 3 && !sections[2].empty();
    if (v == 0 && hasZero) {
        std::string out;
        WriteSection(ParseSection(sections[2]), 0, out);
        return out;
    }
    const bool negative = v < 0;
    const TFormatSection sec = ParseSection(negative && hasNegative ? sections[1] : sections[0]);
    std::string body;
    if (!WriteSection(sec, std::fabs(v), body)) {
        // Rounded to zero: the zero section when there is one, and never a lone minus.
        if (hasZero) {
            std::string out;
            WriteSection(ParseSection(sections[2]), 0, out);
            return out;
        }
        if (negative && hasNegative) {
            body.clear();
            WriteSection(ParseSection(sections[0]), 0, body);
        }
        return body;
    }
    return negative && !hasNegative ? "-" + body : body;
}

// ---------------------------------------------------------------------------
// Text to number.

locale_t CLocale() {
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
            buf += '.';
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        buf += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) buf += text[i++];
        int expDigits = 0;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) buf += text[i];
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    errno = 0;
    char* stop = nullptr;
    const double v = strtod_l(buf.c_str(), &stop, CLocale());
    if (stop != buf.c_str() + buf.size()) return false;
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

[[noreturn]] void RaiseInvalidFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

std::string UpperCase(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

}  // namespace

// ---------------------------------------------------------------------------

TCplx::TCplx(const std::string& Text) : TCplx(StrToCplx(Text)) {}

std::string SampleToStr(TSample X) { return FormatGeneral(X, DefaultPrecision, 0); }

std::string SampleToStr(TSample X, int Digits, int Precision) { return FormatGeneral(X, Precision, Digits); }

std::string SampleToStr(TSample X, const std::string& Format) {
    if (Format.empty()) return SampleToStr(X);
    return FormatWithString(Format, X);
}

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

double StrToDouble(const std::string& Text) {
    double v;
    if (TextToFloat(Text, FormatSettings.DecimalSeparator, v)) return v;
    std::string u = UpperCase(Text);
    if (u.find("NAN") != std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    if (u.find("INF") != std::string::npos)
        return u.find('-') != std::string::npos ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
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
    const std::string upper = UpperCase(Text);
    for (size_t k = upper.find("INF"); k != std::string::npos; k = upper.find("INF", k)) {
        const size_t n = upper.compare(k, 8, "INFINITY") == 0 ? 8 : 3;
        for (size_t j = k; j < k + n; ++j) masked[j] = upper[j];
        k += n;
    }
    return masked;
}

}  // namespace

TCplx StrToCplx(const std::string& Text) {
    const size_t p = InfinityNamesUpper(Text).find('i');
    if (p == std::string::npos) return {StrToSample(Text), 0};
    // Leftwards from the "i" for a sign that is not an exponent's.
    size_t q = std::string::npos;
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
    if (static_cast<size_t>(Offset) > Text.size() + 1) return 0;
    const size_t p = Text.find(SubStr, static_cast<size_t>(Offset - 1));
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

namespace {

// The text of the next field and the position after it, by the rules of
// ParseNextValue; false when Position is past the end of Text.
bool NextField(const std::string& text, int& position, const std::string& delimiter, std::string& field) {
    int p = PosFrom(delimiter, text, position);
    while (p == position) {
        ++position;
        p = PosFrom(delimiter, text, position);
    }
    if (p > 0) {
        field = text.substr(position - 1, p - position);
        position = p + static_cast<int>(delimiter.size());
        return true;
    }
    const bool inside = static_cast<size_t>(position) <= text.size();
    if (inside) field = text.substr(position - 1);
    position = static_cast<int>(text.size()) + 1;
    return inside;
}

}  // namespace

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
