/*
 * Implements the words an expression is built from and the list that holds them. A callable word
 * keeps parallel tables indexed by argument count, for plain bodies, bound bodies, help and
 * written positions, and FNFuncArg selects the slot that GetFunc, GetFuncObj and GetHelp read.
 * That count is state shared by everyone using the word, so it must be set before a body is asked
 * for. Constants and variables instead own a value record and register ConstantBody at count 0.
 * The list looks words up by binary search, which works only while its items are in name order.
 */
#include "expression/engine/expr_word.h"

#include <algorithm>

#include "expression/engine/expr_rec.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/text.h"

// ===== Names =============================================================================

// ===== TExprWord =========================================================================

TExprWord::TExprWord(const std::string& AName, TLexemeType ALexemeType)
    : FName(LowerCaseAscii(AName)), FLexemeType(ALexemeType) {}

TExprWord::~TExprWord() = default;

// An exact slot wins; otherwise a variable-count word falls back on the body stored at 1. With
// FMaxArgCount 8, count 5 finds FFunc[5] empty and answers FFunc[1], while count 9 raises.
TExprFunc TExprWord::GetFunc() const {
    const int n = FNFuncArg;
    if (n >= 0 && n <= MaxExprArgs) {
        if (FFunc[n]) return FFunc[n];
        if (FVariableArgCount && n >= 1 && n <= FMaxArgCount && FFunc[1]) return FFunc[1];
    }
    throw ERixParseError("No \"" + FName + "\" overload accepts " + std::to_string(n) + " arguments!  ");
}

// Unlike GetFunc this does not raise: a count without a bound body answers an empty function,
// which ObjectBodyAdapter tests for. The static object gives out-of-range counts something lasting
// to refer to.
const TExprFuncObj& TExprWord::GetFuncObj() const {
    static const TExprFuncObj none;
    const int n = FNFuncArg;
    if (n < 0 || n > MaxExprArgs) return none;
    if (!FFuncObj[n] && FVariableArgCount && n >= 1 && n <= FMaxArgCount) return FFuncObj[1];
    return FFuncObj[n];
}

// Help has no fallback: a variable-count word has its text at 1, and any other count reads its own
// slot.
const std::string& TExprWord::GetHelp() const {
    static const std::string none;
    const int n = FNFuncArg;
    return (n >= 0 && n <= MaxExprArgs) ? FHelp[n] : none;
}

// Words that do not override this keep FNFuncArg at 0, the slot where constants and variables have
// their body.
void TExprWord::SetNFuncArg(int Value) {
    (void)Value;
    throw ERixParseError("Argument count can not be set for \"" + FName + "\"");
}

// Looks at the exact slot only. A variable-count word registered at 1 answers false for 3,
// although GetFunc at count 3 gives its shared body.
bool TExprWord::HasOverload(int ArgCount) const {
    if (ArgCount < 0 || ArgCount > MaxExprArgs) return false;
    return FFunc[ArgCount] != nullptr || static_cast<bool>(FFuncObj[ArgCount]);
}

// The second test covers brackets and the comma, which have no body at all but also never raise
// FMaxArgCount above 0.
bool TExprWord::CanHaveZeroArguments() const { return HasOverload(0) || FMaxArgCount == 0; }

uint16_t TExprWord::WrittenArgs(int ArgCount) const {
    return (ArgCount >= 0 && ArgCount <= MaxExprArgs) ? FWrittenArgs[ArgCount] : 0;
}

void TExprWord::SetWrittenArgs(int ArgCount, uint16_t Positions) {
    if (ArgCount < 0 || ArgCount > MaxExprArgs) return;
    // Bits beyond the last argument are dropped. For ArgCount 3 the mask is (1 << 3) - 1 = 7, so
    // Positions 10 (bits 1 and 3) is stored as 2 (bit 1).
    FWrittenArgs[ArgCount] = static_cast<uint16_t>(Positions & ((1u << ArgCount) - 1));
}

// Replaces the whole mask for ArgCount. With ArgCount 5 and Count 2 the loop sets bits 3 and 4,
// giving 8 + 16 = 24; a Count above ArgCount marks every argument, and one of 0 or less marks
// none.
void TExprWord::SetTrailingResults(int ArgCount, int Count) {
    if (ArgCount < 0 || ArgCount > MaxExprArgs) return;
    Count = std::clamp(Count, 0, ArgCount);
    uint16_t mask = 0;
    for (int k = ArgCount - Count; k < ArgCount; ++k) mask = static_cast<uint16_t>(mask | (1u << k));
    FWrittenArgs[ArgCount] = mask;
}

// Takes ownership of Value. FMaxArgCount stays 0, so the word counts as taking no arguments, even
// though ConstantBody reads the value through Args[0] of its node.
void TExprWord::SetValueWord(std::unique_ptr<TValueRec> Value, const std::string& AHelp) {
    FFunc[0] = ConstantBody;
    FHelp[0] = AHelp;
    FVRec = std::move(Value);
}

// Count indexes the tables unchecked, so callers validate it first. All three entries are
// overwritten together: a null AFuncObj also removes a bound body left in the slot.
void TExprWord::StoreOverload(int Count, TExprFunc AFunc, TExprFuncObj AFuncObj, const std::string& AHelp) {
    FHelp[Count] = AHelp;
    FFunc[Count] = AFunc;
    FFuncObj[Count] = std::move(AFuncObj);
    // Taking the maximum keeps the limit of a variable-count word, whose body is stored at 1 after
    // the limit was set to 8.
    FMaxArgCount = std::max(FMaxArgCount, Count);
}

void TExprWord::CheckArgCount(int Value, const char* ClassName) const {
    if (Value > MaxExprArgs)
        throw ERixParseError(std::string(ClassName) + ".SetNFuncArg: Too many arguments: " + FName);
    if (Value < 0) throw ERixParseError(std::string(ClassName) + ".SetNFuncArg: Invalid argument count: " + FName);
}

// ===== Constants and variables ===========================================================

TExprConstant::TExprConstant(const std::string& AName, const std::string& AValue) : TExprWord(AName, ltConstant) {
    FFunc[0] = ConstantBody;
    FLiteralText = AValue;
    if (AValue.empty()) {
        FVRec = std::make_unique<TValueRec>();
        return;
    }
    const TCplx z = StrToCplx(AValue);
    // The record type follows the parsed number: "2" has imaginary part 0 and becomes a double.
    // This is why the constructor fills the slots itself instead of calling SetValueWord with a
    // type fixed beforehand.
    if (z.Im != 0) {
        FVRec = std::make_unique<TComplexValue>();
        FVRec->SetComplexValue(z);
    } else {
        FVRec = std::make_unique<TDoubleValue>();
        FVRec->SetDoubleValue(z.Re);
    }
}

TExprStringConstant::TExprStringConstant(const std::string& AValue) : TExprWord(AValue, ltConstant) {
    FFunc[0] = ConstantBody;
    FLiteralText = AValue;
    if (AValue.empty()) {
        FVRec = std::make_unique<TValueRec>();
        return;
    }
    FVRec = std::make_unique<TStringValue>();
    // Strips one character from each end: the five characters 'Abc' give substr(1, 3), which is
    // Abc. The original case survives here and in FLiteralText, while the word's name is lowered.
    // A text of one character gives an empty string.
    FVRec->SetStringValue(AValue.size() >= 2 ? AValue.substr(1, AValue.size() - 2) : std::string());
}

TExprDoubleConstant::TExprDoubleConstant(const std::string& AName, double AValue, const std::string& AHelp)
    : TExprWord(AName, ltConstant) {
    SetValueWord(std::make_unique<TDoubleValue>(), AHelp);
    FVRec->SetDoubleValue(AValue);
}

TExprComplexConstant::TExprComplexConstant(const std::string& AName, const TCplx& AValue, const std::string& AHelp)
    : TExprWord(AName, ltConstant) {
    SetValueWord(std::make_unique<TComplexValue>(), AHelp);
    FVRec->SetComplexValue(AValue);
}

TExprRangeConstant::TExprRangeConstant(const std::string& AName, const std::vector<double>& ANumbers,
                                       const std::string& AHelp)
    : TExprWord(AName, ltConstant) {
    SetValueWord(std::make_unique<TVectorValue>(), AHelp);
    // The record is switched to a range before it is filled, and HeldVector is used because it
    // leaves the range unexpanded. The numbers 0, 0.5 and 10 are therefore kept as three elements,
    // not as the series they describe.
    FVRec->DefineRange();
    TVec& v = *FVRec->HeldVector();
    v.Size(static_cast<int>(ANumbers.size()), false);
    for (size_t i = 0; i < ANumbers.size(); ++i) v[int(i)] = TSample(ANumbers[i]);
}

TExprVectorConstant::TExprVectorConstant(const std::string& AName, const TVec& AValue, const std::string& AHelp)
    : TExprWord(AName, ltConstant) {
    SetValueWord(std::make_unique<TVectorValue>(), AHelp);
    // The numbers are copied, so the constant does not follow later changes to the caller's
    // vector.
    FVRec->HeldVector()->Copy(AValue);
}

TExprMatrixConstant::TExprMatrixConstant(const std::string& AName, const TRix& AValue, const std::string& AHelp)
    : TExprWord(AName, ltConstant) {
    SetValueWord(std::make_unique<TMatrixValue>(), AHelp);
    FVRec->MatrixValue()->Copy(AValue);
}

// The plain TValueRec has no kind yet. It may take one later, since ConstantBody compares kinds at
// each evaluation and adapts its result.
TExprVariable::TExprVariable(const std::string& AName) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TValueRec>());
}

TExprDoubleVariable::TExprDoubleVariable(const std::string& AName) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TDoubleValue>());
}

TExprComplexVariable::TExprComplexVariable(const std::string& AName) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TComplexValue>());
}

TExprVectorVariable::TExprVectorVariable(const std::string& AName) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TVectorValue>());
}

// The record keeps a pointer to AVec, so the caller's vector must outlive this word and every
// evaluation that reads it.
TExprVectorVariable::TExprVectorVariable(const std::string& AName, TVec& AVec) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TVectorValue>(&AVec));
}

TExprMatrixVariable::TExprMatrixVariable(const std::string& AName) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TMatrixValue>());
}

TExprMatrixVariable::TExprMatrixVariable(const std::string& AName, TRix& ARix) : TExprWord(AName, ltVariable) {
    SetValueWord(std::make_unique<TMatrixValue>(&ARix));
}

// ===== Callables =========================================================================

TExprFunction::TExprFunction(const std::string& AName, TExprFunc AFunc, int ANFuncArg, int ANResultArg,
                             const std::string& Help)
    : TExprWord(AName, ltFunction) {
    if (!AFunc) throw Exception("Function not assigned!");
    int count = ANFuncArg;
    // SetNFuncArg refuses negative counts, so -1 is turned into a real slot here: the body goes to
    // 1 and the limit to 8.
    if (ANFuncArg == -1) {
        FMaxArgCount = VariableArgCountLimit;
        FVariableArgCount = true;
        count = 1;
    }
    // This must precede StoreOverload, which would index past the 13 slots for a count of 13;
    // SetNFuncArg raises instead.
    SetNFuncArg(count);
    StoreOverload(count, AFunc, nullptr, Help);
    FNResultArg = ANResultArg;
}

TExprFunction::TExprFunction(const std::string& AName, int ANFuncArg, int ANResultArg, TExprFuncObj AFunc,
                             const std::string& Help)
    : TExprWord(AName, ltFunction) {
    if (!AFunc) throw Exception("Function not assigned!");
    // This form has no variable-count option, so -1 is refused here.
    SetNFuncArg(ANFuncArg);
    // The adapter fills the plain slot so that GetFunc finds a body. At a node's first evaluation
    // it fetches the bound body for that node's argument count and routes later calls straight to
    // it.
    StoreOverload(ANFuncArg, ObjectBodyAdapter, std::move(AFunc), Help);
    FNResultArg = ANResultArg;
}

void TExprFunction::SetNFuncArg(int Value) {
    CheckArgCount(Value, "TExprFunction");
    FNFuncArg = Value;
}

// Src's current count decides which slot is filled, so set it on Src beforehand. An overload
// already at that count is replaced, while this word's own current count and its NResultArg stay
// as they are.
void TExprFunction::AddOverload(const TExprWord& Src) {
    if (FVariableArgCount) throw Exception("Function with variable parameter count cannot be overloaded!");
    const int n = Src.NFuncArg();
    CheckArgCount(n, "TExprFunction");
    const TExprFunc body = Src.GetFunc();  // raises before anything changes
    StoreOverload(n, body, Src.GetFuncObj(), Src.GetHelp());
    FWrittenArgs[n] = Src.WrittenArgs(n);
}

// An out-of-range count is ignored. FMaxArgCount is not lowered, so it is an upper bound and does
// not prove that a body exists at that count.
void TExprFunction::RemoveOverload(int ANFuncArg) {
    if (ANFuncArg < 0 || ANFuncArg > MaxExprArgs) return;
    FHelp[ANFuncArg].clear();
    FFunc[ANFuncArg] = nullptr;
    FFuncObj[ANFuncArg] = nullptr;
    FWrittenArgs[ANFuncArg] = 0;
}

TExprVaryingFunction::TExprVaryingFunction(const std::string& AName, TExprFunc AFunc, int ANFuncArg,
                                           const std::string& Help)
    : TExprFunction(AName, ltVaryingFunction) {
    if (!AFunc) throw Exception("Function not assigned!");
    // During construction a virtual call reaches the version of the class being constructed, so an
    // invalid count is reported under TExprVaryingFunction.
    SetNFuncArg(ANFuncArg);
    StoreOverload(ANFuncArg, AFunc, nullptr, Help);
}

TExprVaryingFunction::TExprVaryingFunction(const std::string& AName, int ANFuncArg, TExprFuncObj AFunc,
                                           const std::string& Help)
    : TExprFunction(AName, ltVaryingFunction) {
    if (!AFunc) throw Exception("Function not assigned!");
    SetNFuncArg(ANFuncArg);
    StoreOverload(ANFuncArg, ObjectBodyAdapter, std::move(AFunc), Help);
}

void TExprVaryingFunction::SetNFuncArg(int Value) {
    CheckArgCount(Value, "TExprVaryingFunction");
    FNFuncArg = Value;
}

TExprOperator::TExprOperator(const std::string& AName, TExprFunc AFunc, int ANFuncArg, int AOperPrec,
                             const std::string& Help)
    : TExprWord(AName, ltOperator) {
    if (!AFunc) throw Exception("Function not assigned!");
    SetNFuncArg(ANFuncArg);
    StoreOverload(ANFuncArg, AFunc, nullptr, Help);
    FOperPrec = AOperPrec;
}

void TExprOperator::SetNFuncArg(int Value) {
    CheckArgCount(Value, "TExprOperator");
    FNFuncArg = Value;
}

// ===== TExprWordList =====================================================================

TExprWordList::TExprWordList(bool AOwnsObjects, int Capacity) : FOwnsObjects(AOwnsObjects) {
    if (Capacity > 0) FItems.reserve(size_t(Capacity));
}

TExprWordList::~TExprWordList() { Clear(); }

// The items must be in the order of CompareTextUpperAscii. Searching a, c, e for "d" compares c,
// then e, and ends with lo = 2, the place to insert. An empty list answers false with Index 0.
bool TExprWordList::Find(const std::string& Name, int& Index) const {
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareTextUpperAscii(FItems[size_t(mid)]->Name(), Name);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // After a match hi is mid - 1 and lo becomes mid, which ends the loop with Index on
            // the match. Among equal names, whichever is met first is returned.
            if (c == 0) {
                found = true;
                lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

// Appends without regard to order. In a list searched with Find, use Insert at the index Find
// returned.
int TExprWordList::Add(TExprWord* Word) {
    FItems.push_back(Word);
    return Count() - 1;
}

void TExprWordList::Insert(int Index, TExprWord* Word) { FItems.insert(FItems.begin() + Index, Word); }

// The word leaves the list before it is freed, so the list does not hold a dangling pointer while
// the destructor runs.
void TExprWordList::Delete(int Index) {
    TExprWord* w = Extract(Index);
    if (FOwnsObjects) delete w;
}

// The caller becomes responsible for the word even when the list owns its items. Index must be an
// existing position.
TExprWord* TExprWordList::Extract(int Index) {
    TExprWord* w = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    return w;
}

// Extract closes the gap before Insert counts. In a, b, c, d, Move(0, 2) first leaves b, c, d and
// then gives b, c, a, d. Ownership is unaffected because nothing is freed.
void TExprWordList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    TExprWord* w = Extract(CurIndex);
    Insert(NewIndex, w);
}

void TExprWordList::Exchange(int Index1, int Index2) { std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]); }

// An owning list must not hold the same word twice, or it would be deleted twice here. A list that
// does not own its items just forgets the pointers.
void TExprWordList::Clear() {
    if (FOwnsObjects)
        for (TExprWord* w : FItems) delete w;
    FItems.clear();
}
