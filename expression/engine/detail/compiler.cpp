/*
 * Compiles an expression text into the chain of records that the engine evaluates. The text is
 * normalised and cut into tokens in FTokens, where assignments to several results or to an element
 * and indexed reads become ordinary calls; the syntax check then also rewrites signs and integer
 * powers. From the checked tokens a tree is built, checked and strung into a chain. The order is
 * fixed: CheckSyntax refuses a variable before a bracket, which is legal only until Preprocess has
 * rewritten it. Unknown names enter the engine's word list as variables.
 */
#include "expression/engine/detail/compiler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "expression/engine/rix_expression.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
    size_t pos = 0;
    // The search goes on behind the inserted text, so a replacement that contains From is not
    // replaced again.
    while ((pos = S.find(From, pos)) != std::string::npos) {
        S.replace(pos, From.size(), To);
        pos += To.size();
    }
}

// Digits (of the hexadecimal set in Hex mode), a fraction, an exponent, an "i".
size_t ScanNumber(const std::string& s, size_t pos, bool Hex) {
    // In Hex mode e is a digit, so the digit loops take it and the exponent part is not reached.
    // 1.5e-3i is taken as one number; $1.8 is also taken whole and then refused by HexToDecimal,
    // which accepts no point.
    const size_t n = s.size();
    auto digit = [Hex](char c) { return Hex ? IsHexDigit(c) : IsDigit(c); };
    while (pos < n && digit(s[pos])) ++pos;
    if (pos < n && s[pos] == '.') {
        ++pos;
        while (pos < n && digit(s[pos])) ++pos;
    }
    if (pos < n && s[pos] == 'e') {
        ++pos;
        if (pos < n && (s[pos] == '+' || s[pos] == '-')) ++pos;
        while (pos < n && digit(s[pos])) ++pos;
    }
    if (pos < n && s[pos] == 'i') ++pos;
    return pos;
}

// "$" and hexadecimal digits as a decimal text.
std::string HexToDecimal(const std::string& Text) {
    const std::string digits = Text.substr(1);
    // Sixteen digits fill 64 bits exactly, so the loop below can not overflow: $ff gives 15 * 16 +
    // 15 = 255.
    if (digits.empty() || digits.size() > 16) throw EConvertError("'" + Text + "' is not a valid integer value");
    uint64_t value = 0;
    for (char c : digits) {
        if (!IsHexDigit(c)) throw EConvertError("'" + Text + "' is not a valid integer value");
        value = value * 16 + uint64_t(IsDigit(c) ? c - '0' : c - 'a' + 10);
    }
    return std::to_string(value);
}

bool IsName(const TExprWord* w, const char* Name) { return w->Name() == Name; }
bool IsValue(const TExprWord* w) { return w->LexemeType() <= ltVariable; }
bool IsComma(const TExprWord* w) { return w->LexemeType() == ltComma; }
bool IsOperator(const TExprWord* w) { return w->LexemeType() == ltOperator; }
bool IsSign(const TExprWord* w) { return IsName(w, "-") || IsName(w, "+"); }

// The exponent of "^" may use the integer power: a real constant with an integer value
// within 32 bits, written without a decimal point.
bool IsIntegerExponent(const TExprWord* w) {
    if (w->LexemeType() != ltConstant || !w->VRec()) return false;
    // A literal is judged by its written text: 2 and 1e3 qualify, 2.0 does not. A constant without
    // literal text is judged by its name.
    const std::string& text = w->LiteralText().empty() ? w->Name() : w->LiteralText();
    if (text.find('.') != std::string::npos) return false;
    const TValueRec& v = *w->VRec();
    if (v.ValueType() != vtDoubleValue) return false;
    const double x = v.DoubleValue();
    return std::isfinite(x) && x == std::trunc(x) && x >= std::numeric_limits<int32_t>::min() &&
           x <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// ===== Whole compilation ==================================================================

TExprRec* TExpressionCompiler::Compile(const std::string& Text, std::string& ResultName) {
    Tokenize(Normalise(Text));
    Preprocess();
    CheckSyntax();
    TTree root(BuildTree());
    ResultName = ResultVarName(*root);
    CheckArgs(*root);
    // RemoveConstants gets the raw root pointer, so the tree has left its TTree owner and must be
    // freed here if the call throws.
    TExprRec* slot = root.release();
    try {
        RemoveConstants(slot);
    } catch (...) {
        FreeTree(slot);
        throw;
    }
    // A lone constant or variable has nothing to compute, so it is returned as it is, without
    // linearising.
    if (slot->ExprWord->LexemeType() <= ltVariable) {
        slot->Entry = slot->Oper;
        return slot;
    }
    // The value of "variable = node" (an assignment) may be written straight into the
    // variable.
    if (slot->Kind == nkAssignment && slot->ArgCount == 2 && slot->ArgList[0] && slot->ArgList[1] &&
        slot->ArgList[0]->ExprWord->LexemeType() == ltVariable && slot->ArgList[1]->ExprWord->LexemeType() > ltVariable) {
        // Only a right side that is computed qualifies: y = x + 1 does, y = x does not. The target
        // is the value record held as the variable's first argument.
        slot->ArgList[1]->AssignTarget = slot->ArgList[0]->Args[0];
        slot->ValueNode = slot->ArgList[1];
    }
    TExprRec* first = nullptr;
    TExprRec* last = nullptr;
    Linearize(slot, first, last);
    return first;
}

std::string TExpressionCompiler::Normalise(const std::string& Text) {
    std::string s = TrimBlanksAndControls(Text);
    if (s.empty()) throw ERixParseError("Expression is empty");
    ReplaceAll(s, "\r", " ");
    ReplaceAll(s, "\n", " ");
    // The dot moves behind the sign, the order in which Tokenize reads such operators: 2.*x
    // becomes 2*.x and is cut into 2, *. and x.
    ReplaceAll(s, ".+", "+.");
    ReplaceAll(s, ".-", "-.");
    ReplaceAll(s, ".*", "*.");
    ReplaceAll(s, ".\\", "\\.");
    // x(:) reaches Preprocess as x(0:-1). Only the three characters without blanks between them
    // match.
    ReplaceAll(s, "(:)", "(0:-1)");
    return LowerCaseAscii(s);
}

// ===== Tokens =============================================================================

TExprWord* TExpressionCompiler::WordOrVariable(const std::string& Name) {
    TExprWordList& words = FEngine.WordList();
    int index = 0;
    if (words.Find(Name, index)) return words[index];
    // Find leaves in index the place where a missing name belongs. The new variable stays in the
    // engine's word list, so later uses of the name find the same word.
    auto* w = new TExprVariable(Name);
    words.Insert(index, w);
    return w;
}

void TExpressionCompiler::AddLiteral(const std::string& Text) {
    std::unique_ptr<TExprWord> w;
    if (Text[0] == '"' || Text[0] == '\'')
        w = std::make_unique<TExprStringConstant>(Text);
    else if (Text[0] == '$')
        w = std::make_unique<TExprConstant>("", HexToDecimal(Text));
    else
        w = std::make_unique<TExprConstant>("", Text);
    FConstants.Add(w.get());
    FTokens.Add(w.release());
}

void TExpressionCompiler::Tokenize(const std::string& Text) {
    const std::string s = TrimBlanksAndControls(LowerCaseAscii(Text));
    const size_t n = s.size();
    size_t pos = 0;
    while (pos < n) {
        while (pos + 1 < n && s[pos] == ' ') ++pos;
        const size_t start = pos;
        const char c = s[pos];
        bool literal = false;
        if (IsDigit(c) || c == '.') {
            pos = ScanNumber(s, pos, false);
            literal = true;
        } else if (c == '$') {
            // A dollar sign before a hexadecimal digit starts a number, otherwise a name: $ff is a
            // number, $x1 a word.
            if (pos + 1 < n && IsHexDigit(s[pos + 1])) {
                pos = ScanNumber(s, pos + 1, true);
                literal = true;
            } else {
                ++pos;
                while (pos < n && IsIdentChar(s[pos])) ++pos;
            }
        } else if (IsLetter(c) || c == '_') {
            while (pos < n && IsIdentChar(s[pos])) ++pos;
        } else if (c == '"' || (c == '\'' && pos + 1 < n && IsIdentChar(s[pos + 1]))) {
            // A single quote opens a string only before a letter, digit or underscore; elsewhere
            // the last branch makes it a token of its own. A string left open runs to the end of
            // the text.
            ++pos;
            while (pos < n && s[pos] != c) ++pos;
            if (pos < n) ++pos;
            literal = true;
        } else if (c == '<' || c == '>' || c == '=') {
            ++pos;
            if (pos < n && (s[pos] == '<' || s[pos] == '=' || s[pos] == '>')) ++pos;
        } else if (c == '&' || c == '|') {
            ++pos;
            if (pos < n && s[pos] == c) ++pos;
        } else if (c == ':' || c == '!') {
            ++pos;
            if (pos < n && s[pos] == '=') ++pos;
        } else if (c == '*' || c == '+' || c == '-' || c == '/') {
            ++pos;
            if (pos < n && s[pos] == '.') ++pos;
        } else {
            ++pos;
        }
        const std::string token = TrimBlanksAndControls(s.substr(start, pos - start));
        if (token.empty()) continue;
        if (literal)
            AddLiteral(token);
        else
            FTokens.Add(WordOrVariable(token));
    }
}

// ===== Preprocess =========================================================================

void TExpressionCompiler::Preprocess() {
    if (FEngine.OnPreprocessor()) FEngine.OnPreprocessor()(&FEngine, FTokens);
    TExprWordList& L = FTokens;
    int e = -1;
    for (int k = 0; k < L.Count(); ++k)
        if (IsName(L[k], "=")) {
            e = k;
            break;
        }
    // (a, b, ...) = f(args) becomes f(args, a, b, ...).
    if (e > 1 && IsLeft(L[0]) && IsRight(L[e - 1]) && IsRight(L[L.Count() - 1])) {
        // For (q, r) = deconv(b, a): a comma goes in before the last bracket, the e - 2 = 3 tokens
        // between the left brackets move there one by one, and the remaining ( ) = is deleted,
        // which leaves deconv(b, a, q, r).
        L.Insert(L.Count() - 1, WordOrVariable(","));
        for (int k = 0; k < e - 2; ++k) L.Move(1, L.Count() - 2);
        for (int k = 0; k < 3; ++k) L.Delete(0);
        e = -1;
    }
    int scan = 0;
    if (e >= 0) {
        // x(index) = y becomes assign(x, index, y) whenever a variable followed by "("
        // comes before the "=": the token before the "=" is taken for the bracket that
        // closes the index (other texts then fail the checks that follow).
        int p = -1;
        for (int k = 0; k + 1 < L.Count(); ++k)
            if (L[k]->LexemeType() == ltVariable && IsLeft(L[k + 1])) {
                p = k;
                break;
            }
        if (p >= 0 && p < e) {
            // Traced for x(i) = y: the = becomes a comma and the closing bracket moves to the end,
            // giving x(i, y); the exchange and the second comma give (x, i, y), and assign goes in
            // front.
            L.setItem(e, WordOrVariable(","));
            L.Move(e - 1, L.Count() - 1);
            L.Exchange(p, p + 1);
            L.Insert(p + 2, WordOrVariable(","));
            L.Insert(0, WordOrVariable("assign"));
        }
        scan = e;
    }
    // x(index) becomes select(x, index).
    for (;;) {
        int p = -1;
        for (int k = scan; k + 1 < L.Count(); ++k)
            if (L[k]->LexemeType() == ltVariable && IsLeft(L[k + 1])) {
                p = k;
                break;
            }
        if (p < 0) break;
        L.Exchange(p, p + 1);
        L.Insert(p, WordOrVariable("select"));
        L.Insert(p + 3, WordOrVariable(","));
        // The scan resumes at the first token of the index, so x(y(2)) becomes select(x, select(y,
        // 2)).
        scan = p + 4;
    }
}

// ===== Checks and simplifications =========================================================

void TExpressionCompiler::CheckSyntax() {
    TExprWordList& L = FTokens;
    int depth = 0, left = 0, right = 0;
    bool misplaced = false;
    for (int k = 0; k < L.Count(); ++k) {
        if (IsLeft(L[k])) {
            ++left;
            ++depth;
        } else if (IsRight(L[k])) {
            ++right;
            // Equal counts are not enough: )( has one of each but closes before it opens.
            if (--depth < 0) misplaced = true;
        }
    }
    if (left != right || misplaced) throw ERixParseError("Unequal brackets");

    for (int j = 0; j < L.Count(); ++j) {
        // A sign is a prefix at the start, after a comma or an opening bracket, or after a
        // two-argument operator; after a value, a closing bracket or a one-argument operator it
        // stays binary.
        auto signPosition = [&L](int k) {
            return k == 0 || IsComma(L[k - 1]) || IsLeft(L[k - 1]) ||
                   (IsOperator(L[k - 1]) && L[k - 1]->NFuncArg() == 2);
        };
        // A run of prefix signs becomes one unary sign.
        if (IsSign(L[j]) && signPosition(j)) {
            int end = j, minus = 0;
            while (end < L.Count() && IsSign(L[end]) && signPosition(end)) {
                if (IsName(L[end], "-")) ++minus;
                ++end;
            }
            for (int k = end - 1; k > j; --k) L.Delete(k);
            // An even number of minus signs cancels: in a * - + - b the run has two, so it becomes
            // +@.
            L.setItem(j, WordOrVariable(minus % 2 ? "-@" : "+@"));
        }
        // A run of "not" at the start, after "(" or after an operator: pairs cancel.
        if (IsName(L[j], "not") && (j == 0 || IsLeft(L[j - 1]) || IsOperator(L[j - 1]))) {
            int end = j;
            while (end < L.Count() && IsName(L[end], "not")) ++end;
            const int run = end - j;
            // Three in a row keep one not and two keep none, so L[j] may be another word
            // afterwards and is fetched only below.
            const int remove = run % 2 ? run - 1 : run;
            for (int k = 0; k < remove; ++k) L.Delete(j);
            if (j >= L.Count()) break;
        }
        TExprWord* w = L[j];
        TExprWord* next = j + 1 < L.Count() ? L[j + 1] : nullptr;
        if (next && IsValue(w) && IsValue(next)) throw ERixParseError(w->Name() + " two space limited variables/constants");
        // Preprocess has by now turned indexing into select or assign, so a variable still
        // standing before a bracket is taken for a function that does not exist.
        if (next && w->LexemeType() == ltVariable && IsLeft(next)) throw ERixParseError(w->Name() + " is an unknown function");
        if (IsLeft(w) && (!next || IsRight(next))) throw ERixParseError("Empty brackets ()");
        if (next && IsRight(w) && IsLeft(next)) throw ERixParseError("Missing operand between )(");
        if (next && IsRight(w) && IsValue(next)) throw ERixParseError("Missing operand between ) and constant/variable");
        if (j > 0 && IsLeft(w) && IsValue(L[j - 1]))
            throw ERixParseError("Missing operand between constant/variable and (");
        // Not when a "%" follows the constant: the exponent is then a hundredth of it, which
        // the integer power would round (a factorial stays a whole number).
        const bool percentAfter = j + 2 < L.Count() && IsName(L[j + 2], "%");
        // x^2 takes the integer power ^@; x^2.0 and x^50% keep the general ^.
        if (next && IsName(w, "^") && IsIntegerExponent(next) && !percentAfter) L.setItem(j, WordOrVariable("^@"));
    }
}
