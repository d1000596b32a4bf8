/*
 * Trims, folds and compares text, mostly byte by byte, with the case function passed as a template
 * argument so that the same loops serve ASCII and locale rules. The ASCII functions leave bytes
 * from 0x80 up unchanged, which keeps UTF-8 sequences intact. The locale functions depend on the
 * current C locale, and SameTextLocale compares whole characters when that locale is multibyte.
 */
#include "platform/text.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <utility>

namespace {

unsigned char LowerAscii(unsigned char C) { return C >= 'A' && C <= 'Z' ? static_cast<unsigned char>(C + ('a' - 'A')) : C; }
unsigned char UpperAscii(unsigned char C) { return C >= 'a' && C <= 'z' ? static_cast<unsigned char>(C - ('a' - 'A')) : C; }
unsigned char LowerLocale(unsigned char C) { return static_cast<unsigned char>(std::tolower(C)); }
unsigned char UpperLocale(unsigned char C) { return static_cast<unsigned char>(std::toupper(C)); }

template <unsigned char (*Fold)(unsigned char)>
std::string FoldText(std::string Text) {
    for (char& c : Text) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    return Text;
}

template <unsigned char (*Fold)(unsigned char)>
bool SameFolded(const std::string& A, const std::string& B) {
    // Folding maps one byte to one byte, so texts of different length cannot match.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (Fold(static_cast<unsigned char>(A[i])) != Fold(static_cast<unsigned char>(B[i]))) return false;
    return true;
}

// The characters of Text in the locale's multibyte encoding, each folded to lower case; a
// byte that starts no character of the encoding stands for itself (outside the range of
// the characters, so that it equals only the same byte).
std::wstring LowerCaseCharacters(const std::string& Text) {
    std::wstring out;
    std::mbstate_t state{};
    const char* p = Text.data();
    size_t left = Text.size();
    while (left > 0) {
        wchar_t c = 0;
        size_t n = std::mbrtowc(&c, p, left, &state);
        // These two results mean an invalid sequence and one cut off by the end of the text. Byte
        // FF becomes 0x1100FF, above Unicode's last code point 0x10FFFF; the state is reset
        // because it is unspecified after an invalid sequence.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            out.push_back(static_cast<wchar_t>(0x110000 + static_cast<unsigned char>(*p)));
            state = std::mbstate_t{};
            n = 1;
        } else {
            out.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
            // mbrtowc reports 0 for a null character, and without this the loop would never
            // advance.
            if (n == 0) n = 1;  // a null character
        }
        p += n;
        left -= n;
    }
    return out;
}

}  // namespace

std::string TrimBlanksAndControls(const std::string& Text) {
    size_t a = 0, b = Text.size();
    while (a < b && static_cast<unsigned char>(Text[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(Text[b - 1]) <= ' ') --b;
    return Text.substr(a, b - a);
}

std::string TrimBlanks(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    // For " ab\t" first is 1 and the last kept index 2, so the length is 2 - 1 + 1 = 2.
    return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string LowerCaseAscii(std::string Text) { return FoldText<LowerAscii>(std::move(Text)); }
std::string UpperCaseAscii(std::string Text) { return FoldText<UpperAscii>(std::move(Text)); }
bool SameTextAscii(const std::string& A, const std::string& B) { return SameFolded<LowerAscii>(A, B); }

namespace {

template <unsigned char (*Fold)(unsigned char)>
int CompareFolded(const std::string& A, const std::string& B) {
    const size_t n = A.size() < B.size() ? A.size() : B.size();
    for (size_t i = 0; i < n; ++i) {
        const int d = int(Fold(static_cast<unsigned char>(A[i]))) - int(Fold(static_cast<unsigned char>(B[i])));
        if (d != 0) return d;
    }
    // When one text begins the other, the shorter sorts first: "ab" against "abc" gives -1.
    return int(A.size()) - int(B.size());
}

}  // namespace

int CompareTextAscii(const std::string& A, const std::string& B) { return CompareFolded<LowerAscii>(A, B); }
// The fold direction changes the order around '_' (95): it sorts after 'A' (65) here, but before
// 'a' (97) in CompareTextAscii.
int CompareTextUpperAscii(const std::string& A, const std::string& B) { return CompareFolded<UpperAscii>(A, B); }

std::string LowerCaseLocale(std::string Text) { return FoldText<LowerLocale>(std::move(Text)); }
std::string UpperCaseLocale(std::string Text) { return FoldText<UpperLocale>(std::move(Text)); }
bool SameTextLocale(const std::string& A, const std::string& B) {
    // Byte folding is enough only when each character is one byte; in UTF-8, É (C3 89) and é (C3
    // A9) match only as whole characters.
    if (MB_CUR_MAX == 1) return SameFolded<LowerLocale>(A, B);
    return LowerCaseCharacters(A) == LowerCaseCharacters(B);
}
