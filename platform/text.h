// Small text helpers shared by the parsers, the readers and the name look-ups.
//
// Two families. The ASCII forms never depend on the process locale: names, keywords and
// the words of our own file formats are ASCII, and a byte above 127 (a piece of a UTF-8
// character) compares as it is. The Locale forms go through the C library's character
// tables and so follow the locale the process has set; a Qt program sets the user's at
// start-up, so there they may fold letters of a single-byte code page as well.
#pragma once

#include <string>

// Every character up to and including the blank removed at both ends (control
// characters, tabs, line breaks and spaces).
std::string TrimBlanksAndControls(const std::string& Text);
// Spaces, tabs, CR and LF removed at both ends; other control characters stay.
std::string TrimBlanks(const std::string& Text);

// 'A'..'Z' and 'a'..'z' folded; every other byte kept.
std::string LowerCaseAscii(std::string Text);
std::string UpperCaseAscii(std::string Text);
// Equal ignoring the case of ASCII letters.
bool SameTextAscii(const std::string& A, const std::string& B);
// Order ignoring the case of ASCII letters (letters compare as lower case, bytes as
// unsigned); negative, zero or positive, a shorter text first when one starts the other.
int CompareTextAscii(const std::string& A, const std::string& B);
// The same with the letters compared as upper case: "_" and the signs "[\]^`" then sort
// after the letters instead of before them.
int CompareTextUpperAscii(const std::string& A, const std::string& B);

// The same through std::tolower / std::toupper of the current C locale.
std::string LowerCaseLocale(std::string Text);
std::string UpperCaseLocale(std::string Text);
// Equal ignoring case as the current C locale folds it; in a locale of a multibyte
// encoding (UTF-8) character by character (mbrtowc, towlower).
bool SameTextLocale(const std::string& A, const std::string& B);
