/*
 * Turns a double into text by way of decimal digits. ToDecimal yields a digit string and an
 * exponent, RoundDecimal shortens it, and the layout code then fetches digits by decimal place.
 * Rounding comes before layout, so a carry such as 9.96 to 10.0 is settled before notation,
 * exponent or grouping is chosen. Format strings pass through SplitSections, ParseSection and
 * WriteSection, whose false result tells FormatFloat that the value rounded to zero. The digit
 * code works on absolute values, with the sign added by the callers, and separators come from the
 * shared FormatSettings at the time of the call.
 */
#include "platform/float_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/format_settings.h"

namespace {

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
    // The text has the form "1.2500...e+02": the first digit and the digits between point and "e"
    // are joined, so 125 becomes Digits "125" with Exponent 2 once the trailing zeros are gone.
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.Exponent = std::atoi(s.c_str() + e + 1);
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

// Whether a is larger than b.
bool DecimalAbove(const TDecimal& a, const TDecimal& b) {
    // Empty digits mean zero, which has no meaningful exponent, so it must be handled before the
    // exponents are compared.
    if (a.Digits.empty() || b.Digits.empty()) return !a.Digits.empty();
    if (a.Exponent != b.Exponent) return a.Exponent > b.Exponent;
    // With equal exponents the digits line up from the left, so text order is numeric order: "15"
    // is above "1499".
    return a.Digits > b.Digits;
}


// Keeps Count significant digits, rounding half away from zero; Count <= 0 keeps none
// (the value becomes 0, or one unit of the place above the first digit). A value that
// would round up past Largest (the largest finite value of the caller's type) is cut
// instead, so that every text written reads back.
void RoundDecimal(TDecimal& d, int count, const TDecimal& largest) {
    if (d.Digits.empty() || count >= static_cast<int>(d.Digits.size())) return;
    // The rounding place lies more than one place above the first digit, so the value is below
    // half a unit there and becomes zero. A count of 0 goes on, since 0.7 can still round up to 1.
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
            // All kept digits were 9, or none were kept. 9.99 to two digits turns "99" into "00",
            // then "100" with Exponent 1, which is 10.
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
        // The largest double starts 1.797693134862315708. Rounded to 15 digits it would become
        // 1.79769313486232E308, beyond the type, so the digits are cut to 1.79769313486231. A
        // value already above the limit is rounded normally.
        if (DecimalAbove(d, largest) && !DecimalAbove(exact, largest)) {
            d = exact;
            d.Digits.resize(count);
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// The decimal form of Largest; the two limits in use are worked out once.
TDecimal LargestDecimal(double largest) {
    static const TDecimal doubleMax = ToDecimal(std::numeric_limits<double>::max());
    static const TDecimal floatMax = ToDecimal(std::numeric_limits<float>::max());
    if (largest == std::numeric_limits<double>::max()) return doubleMax;
    if (largest == std::numeric_limits<float>::max()) return floatMax;
    return ToDecimal(largest);
}

// The digit of the place 10^Place.
char DigitAt(const TDecimal& d, int place) {
    const int index = d.Exponent - place;
    // Places outside the stored digits read as '0'. That covers both the stripped trailing zeros
    // and the zeros after the point in 0.01, where place -1 gives index -1.
    return index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0';
}

// Gives the magnitude only, padded with zeros on the left: -6 with two digits gives "06". The
// callers write the sign.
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

std::string GeneralText(double v, int precision, int digits, double largest) {
    if (!std::isfinite(v)) return SpecialText(v);
    if (precision < 1) precision = 1;
    if (precision > MaxDigits) precision = MaxDigits;
    if (digits < 0) digits = 0;
    if (digits > 4) digits = 4;
    // Negative zero also compares equal to 0, so it gives "0" without a minus. Past this line the
    // rounded value keeps at least one digit, which the d.Digits[0] below relies on.
    if (v == 0) return "0";

    TDecimal d = ToDecimal(std::fabs(v));
    RoundDecimal(d, precision, LargestDecimal(largest));
    const char sep = FormatSettings.DecimalSeparator;
    std::string out = v < 0 ? "-" : "";
    const int n = static_cast<int>(d.Digits.size());
    // Uses the exponent after rounding: 999.9 at precision 3 becomes 1000, which has four integer
    // digits and is therefore written "1E3".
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
        // DigitAt supplies zeros where the digits run out, so 1200, stored as "12" with Exponent
        // 3, is written in full.
        for (int p = d.Exponent; p >= 0; --p) out += DigitAt(d, p);
        if (n > d.Exponent + 1) {
            out += sep;
            out.append(d.Digits, d.Exponent + 1, std::string::npos);
        }
    } else {
        out += '0';
        out += sep;
        // 0.0015 has Exponent -3, so two zeros go between the point and "15".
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

// What a section asks for, gathered before any digit is written because the placement of integer
// digits depends on the total number of placeholders. "#,##0.0#" gives IntPlaceholders 4,
// ForcedInt 1, FracPlaceholders 2, RequiredFrac 1 and Thousands set.
struct TFormatSection {
    std::vector<TFormatToken> Tokens;
    int IntPlaceholders = 0;
    int ForcedInt = 0;  // digits written even when leading zeros
    int FracPlaceholders = 0;
    int RequiredFrac = 0;  // fraction digits written even when trailing zeros
    bool Thousands = false;
    bool Scientific = false;
};

// Splits at semicolons outside quotes. The quote characters stay in the sections because
// ParseSection needs them to recognise literals. The result holds at least one section, possibly
// empty.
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
            // A quote that is not closed takes the rest of the section as its literal.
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
            // Further points are dropped, so a section holds at most one Point token.
            if (!afterPoint) sec.Tokens.push_back({TFormatToken::Point, ""});
            afterPoint = true;
        } else if (c == ',') {
            // The position of the comma does not matter; it switches grouping on for the whole
            // section and produces no token.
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
            // The loop stopped one past the last exponent zero, and the outer ++i would otherwise
            // skip that character.
            --i;
            sec.Tokens.push_back(t);
            sec.Scientific = true;
            afterExponent = true;
        } else {
            sec.Tokens.push_back({TFormatToken::Literal, std::string(1, c)});
        }
    }
    // Digits are forced from the leftmost "0" to the point, so "#0#" forces two. Likewise,
    // fraction digits are required up to the last "0", so ".#0#" requires two.
    sec.ForcedInt = firstZeroInt < 0 ? 0 : sec.IntPlaceholders - firstZeroInt;
    sec.RequiredFrac = lastZeroFrac + 1;
    return sec;
}

// Writes the absolute value a by the section; returns false when it rounds to zero.
bool WriteSection(const TFormatSection& sec, double a, std::string& out, const TDecimal& largest) {
    TDecimal d = ToDecimal(a);
    int exponent = 0;
    const int intDigits = sec.IntPlaceholders > 0 ? sec.IntPlaceholders : 1;
    if (sec.Scientific) {
        if (!d.Digits.empty()) {
            RoundDecimal(d, std::min(MaxDigits, intDigits + sec.FracPlaceholders), largest);
            // Must follow the rounding, which can raise d.Exponent: 9.996 by "0.00E+00" rounds to
            // 10 and is written "1.00E+01". With two integer placeholders the exponent drops by
            // one, so 1234 by "00.0E+00" gives "12.3E+02".
            exponent = d.Exponent - (intDigits - 1);
        }
    } else if (!d.Digits.empty()) {
        // The count reaches exactly to the last fraction placeholder, up to MaxDigits. With two of
        // them, 0.006 has Exponent -3 and count 0, and rounds up to 0.01; 0.0006 has count -1 and
        // becomes zero.
        RoundDecimal(d, std::min(MaxDigits, d.Exponent + 1 + sec.FracPlaceholders), largest);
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
        // Groups are counted from the units digit, so a separator follows a digit when a multiple
        // of three digits remain: 1234567 gives "1,234,567".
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
                        // Digits beyond the number of placeholders all come out at the first one:
                        // 12345 by "#0" writes "123" here, then one digit for each placeholder.
                        emitLeading(std::max(0, len - sec.IntPlaceholders));
                        intWritten = true;
                    }
                    // Negative while there are more placeholders than digits, and such
                    // placeholders write nothing: 5 by "##0" gives k of -2, -1 and 0.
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
                    // No integer placeholder came before the point, so the whole integer part is
                    // written here: 12.5 by ".00" gives "12.50".
                    emitLeading(len);
                    intWritten = true;
                }
                // The separator depends on the digits left after trimming, so 3 by "0.##" gives
                // "3" with no dangling point.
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
    // A section made of literals alone still shows the number, after its text.
    if (!intWritten) emitLeading(len);
    return !zero;
}

}  // namespace

std::string FormatFloatGeneral(double v, int precision, int digits, double largest) {
    return GeneralText(v, precision, digits, largest);
}

std::string FormatFloat(const std::string& format, double v, int generalPrecision, double largest) {
    if (!std::isfinite(v)) return SpecialText(v);
    std::vector<std::string> sections = SplitSections(format);
    if (sections.size() > 3) sections.resize(3);
    const TDecimal top = LargestDecimal(largest);
    // Decided by the first section alone, so a format such as ";(0)" uses the general format for
    // negative values too.
    if (sections[0].empty()) return GeneralText(v, generalPrecision, 0, largest);

    const bool hasNegative = sections.size() >= 2 && !sections[1].empty();
    const bool hasZero = sections.size() >= 3 && !sections[2].empty();
    if (v == 0 && hasZero) {
        std::string out;
        WriteSection(ParseSection(sections[2]), 0, out, top);
        return out;
    }
    const bool negative = v < 0;
    // A negative section receives the absolute value and supplies its own marking: -5 by "0;(0)"
    // gives "(5)", while by "0" the minus is added at the end.
    const TFormatSection sec = ParseSection(negative && hasNegative ? sections[1] : sections[0]);
    std::string body;
    if (!WriteSection(sec, std::fabs(v), body, top)) {
        // Rounded to zero: the zero section when there is one, and never a lone minus.
        if (hasZero) {
            std::string out;
            WriteSection(ParseSection(sections[2]), 0, out, top);
            return out;
        }
        // The body was written by the negative section, so -0.2 by "0;(0)" would read "(0)"; it is
        // written again by the first section, giving "0".
        if (negative && hasNegative) {
            body.clear();
            WriteSection(ParseSection(sections[0]), 0, body, top);
        }
        return body;
    }
    return negative && !hasNegative ? "-" + body : body;
}

