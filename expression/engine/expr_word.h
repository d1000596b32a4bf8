// The words of the expression language: brackets, comma, constants, variables,
// functions, varying functions and operators. A callable word has one body per argument
// count (0 .. 12); constants and variables own their value. All words of one engine live
// in one list sorted by name (TExprWordList), looked up ignoring ASCII case.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expression/engine/value_rec.h"

class TExprRec;
class TVec;
class TRix;

// The ordinal order matters: every kind below ltFunction is a value, every kind from
// ltFunction on is callable.
enum TLexemeType : uint8_t {
    ltConstant,
    ltVariable,
    ltFunction,
    ltVaryingFunction,
    ltOperator,
    ltLeftBracket,
    ltRightBracket,
    ltComma
};

// What the compiler makes of the node of a word beyond calling its body. A word is
// declared an assignment by the code that registers it, and each node made for it carries
// that kind: the node of the assigned value may write the variable directly, and a chain
// of doubles through the assignment keeps the lean walk, although the assignment writes
// its first argument.
enum TNodeKind : uint8_t { nkCall, nkAssignment };

// A body: reads Expr's arguments and writes Expr's result.
using TExprFunc = void (*)(TExprRec& Expr);
// A body bound to an object.
using TExprFuncObj = std::function<void(TExprRec& Param)>;

// Argument counts run from 0 to MaxExprArgs.
inline constexpr int MaxExprArgs = 12;
// The highest count of a word registered with a variable number of arguments.
inline constexpr int VariableArgCountLimit = 8;

class TExprWord {
public:
    // Name := lower case of AName.
    TExprWord(const std::string& AName, TLexemeType ALexemeType);
    virtual ~TExprWord();
    TExprWord(const TExprWord&) = delete;
    TExprWord& operator=(const TExprWord&) = delete;

    const std::string& Name() const { return FName; }
    TLexemeType LexemeType() const { return FLexemeType; }
    int OperPrec() const { return FOperPrec; }
    // The owned value of constants and variables; null for the other kinds.
    const TValueRec* VRec() const { return FVRec.get(); }
    TValueRec* VRec() { return FVRec.get(); }

    // The body at the current argument count; none raises
    // No "<name>" overload accepts <n> arguments!  (two trailing blanks). A word
    // registered with a variable number of arguments answers its body for every count
    // 1 .. MaxArgCount.
    TExprFunc Func() const { return GetFunc(); }
    TExprFunc GetFunc() const;
    const TExprFuncObj& FuncObj() const { return GetFuncObj(); }
    const TExprFuncObj& GetFuncObj() const;
    const std::string& Help() const { return GetHelp(); }
    const std::string& GetHelp() const;

    int MaxArgCount() const { return FMaxArgCount; }
    void SetMaxArgCount(int Value) { FMaxArgCount = Value; }
    int NFuncArg() const { return FNFuncArg; }
    // Refused on words that take no arguments: "Argument count can not be set for "<name>"".
    virtual void SetNFuncArg(int Value);
    int NResultArg() const { return FNResultArg; }
    void SetNResultArg(int Value) { FNResultArg = Value; }
    bool VariableArgCount() const { return FVariableArgCount; }
    void SetVariableArgCount(bool Value) { FVariableArgCount = Value; }

    // Whether a body (plain or bound) is registered for ArgCount arguments.
    bool HasOverload(int ArgCount) const;
    // HasOverload(0), or MaxArgCount = 0: true for values, brackets, comma and
    // zero-argument functions.
    bool CanHaveZeroArguments() const;

    // The argument positions the body for ArgCount arguments writes (bit k: argument k).
    // The compiler refuses a named constant and a value computed at each evaluation in
    // those positions.
    uint16_t WrittenArgs(int ArgCount) const;
    void SetWrittenArgs(int ArgCount, uint16_t Positions);
    // Declares the last Count arguments of the ArgCount-argument body as its outputs.
    void SetTrailingResults(int ArgCount, int Count);

    // Variants of the word's bodies that, given real vectors of one length and doubles,
    // compute each element of their real vector result from the same element of the
    // vectors alone, the same for any length: a chain of such variants may be run over
    // pieces of its vectors.
    void AddElementWiseVariant(TExprFunc Variant) { FElementWiseVariants.push_back(Variant); }
    bool IsElementWiseVariant(TExprFunc Variant) const {
        for (TExprFunc v : FElementWiseVariants)
            if (v == Variant) return true;
        return false;
    }

    // The kind of the nodes made for the word (nkCall unless declared otherwise).
    TNodeKind NodeKind() const { return FNodeKind; }
    void SetNodeKind(TNodeKind Value) { FNodeKind = Value; }

    // The text a literal was written as ("2", "2.0", "$ff"); empty for named words.
    const std::string& LiteralText() const { return FLiteralText; }

protected:
    // A constant or variable: the value, ConstantBody and the help for 0 arguments.
    void SetValueWord(std::unique_ptr<TValueRec> Value, const std::string& AHelp = std::string());
    // Stores the body, bound body and help at Count and raises MaxArgCount to it.
    void StoreOverload(int Count, TExprFunc AFunc, TExprFuncObj AFuncObj, const std::string& AHelp);
    void CheckArgCount(int Value, const char* ClassName) const;

    std::string FName;
    TLexemeType FLexemeType;
    int FMaxArgCount = 0;
    bool FVariableArgCount = false;
    TExprFunc FFunc[MaxExprArgs + 1] = {};
    TExprFuncObj FFuncObj[MaxExprArgs + 1];
    std::string FHelp[MaxExprArgs + 1];
    int FNFuncArg = 0;
    int FNResultArg = 0;
    int FOperPrec = 0;
    std::unique_ptr<TValueRec> FVRec;
    uint16_t FWrittenArgs[MaxExprArgs + 1] = {};
    TNodeKind FNodeKind = nkCall;
    std::vector<TExprFunc> FElementWiseVariants;
    std::string FLiteralText;

    friend class TExprFunction;
    friend class TExprVaryingFunction;
};

// ---- brackets and comma ----
class TExprLeftBracket : public TExprWord {
public:
    TExprLeftBracket() : TExprWord("(", ltLeftBracket) {}
};
class TExprRightBracket : public TExprWord {
public:
    TExprRightBracket() : TExprWord(")", ltRightBracket) {}
};
class TExprComma : public TExprWord {
public:
    TExprComma() : TExprWord(",", ltComma) {}
};

// ---- constants ----
// A literal or named constant read from text with StrToCplx: complex when the
// imaginary part is not 0, else double; an empty text gives an undefined value.
class TExprConstant : public TExprWord {
public:
    TExprConstant(const std::string& AName, const std::string& AValue);
};
// A text literal with its quotes; the value is the text between them.
class TExprStringConstant : public TExprWord {
public:
    explicit TExprStringConstant(const std::string& AValue);
};
class TExprDoubleConstant : public TExprWord {
public:
    TExprDoubleConstant(const std::string& AName, double AValue, const std::string& AHelp = std::string());
};
class TExprComplexConstant : public TExprWord {
public:
    TExprComplexConstant(const std::string& AName, const TCplx& AValue, const std::string& AHelp = std::string());
};
// An unexpanded range of the 2 or 3 numbers given.
class TExprRangeConstant : public TExprWord {
public:
    TExprRangeConstant(const std::string& AName, const std::vector<double>& ANumbers,
                       const std::string& AHelp = std::string());
};
class TExprVectorConstant : public TExprWord {
public:
    TExprVectorConstant(const std::string& AName, const TVec& AValue, const std::string& AHelp = std::string());
};
class TExprMatrixConstant : public TExprWord {
public:
    TExprMatrixConstant(const std::string& AName, const TRix& AValue, const std::string& AHelp = std::string());
};

// ---- variables ----
class TExprVariable : public TExprWord {
public:
    explicit TExprVariable(const std::string& AName);
};
class TExprDoubleVariable : public TExprWord {
public:
    explicit TExprDoubleVariable(const std::string& AName);
};
class TExprComplexVariable : public TExprWord {
public:
    explicit TExprComplexVariable(const std::string& AName);
};
// An owned vector, or (second form) the caller's vector, bound without copying.
class TExprVectorVariable : public TExprWord {
public:
    explicit TExprVectorVariable(const std::string& AName);
    TExprVectorVariable(const std::string& AName, TVec& AVec);
};
class TExprMatrixVariable : public TExprWord {
public:
    explicit TExprMatrixVariable(const std::string& AName);
    TExprMatrixVariable(const std::string& AName, TRix& ARix);
};

// ---- callables ----
class TExprFunction : public TExprWord {
public:
    // ANFuncArg = -1: a variable number of arguments (at most 8), body stored at 1.
    // A null AFunc raises "Function not assigned!".
    TExprFunction(const std::string& AName, TExprFunc AFunc, int ANFuncArg, int ANResultArg,
                  const std::string& Help);
    // Bound body.
    TExprFunction(const std::string& AName, int ANFuncArg, int ANResultArg, TExprFuncObj AFunc,
                  const std::string& Help);
    void SetNFuncArg(int Value) override;
    // Copies Src's body, bound body and help at Src's current count into Self.
    // "Function with variable parameter count cannot be overloaded!".
    virtual void AddOverload(const TExprWord& Src);
    void RemoveOverload(int ANFuncArg);

protected:
    TExprFunction(const std::string& AName, TLexemeType AType) : TExprWord(AName, AType) {}
};

// A function whose result changes from call to call; never folded into a constant.
class TExprVaryingFunction : public TExprFunction {
public:
    TExprVaryingFunction(const std::string& AName, TExprFunc AFunc, int ANFuncArg, const std::string& Help);
    TExprVaryingFunction(const std::string& AName, int ANFuncArg, TExprFuncObj AFunc, const std::string& Help);
    void SetNFuncArg(int Value) override;
};

class TExprOperator : public TExprWord {
public:
    TExprOperator(const std::string& AName, TExprFunc AFunc, int ANFuncArg, int AOperPrec,
                  const std::string& Help);
    void SetNFuncArg(int Value) override;
};

// ---- the list ----
// Sorted by name when it is the engine's word list; the constant and token lists keep
// their own order. An owning list frees the words it deletes.
class TExprWordList {
public:
    explicit TExprWordList(bool AOwnsObjects = false, int Capacity = 0);
    ~TExprWordList();
    TExprWordList(const TExprWordList&) = delete;
    TExprWordList& operator=(const TExprWordList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TExprWord* getItem(int i) const { return FItems[size_t(i)]; }
    void setItem(int i, TExprWord* Value) { FItems[size_t(i)] = Value; }
    TExprWord* operator[](int i) const { return FItems[size_t(i)]; }

    // Binary search by name (ASCII case ignored, letters ordered as upper case, so "a_b"
    // follows "ab"); Index := the match or the insertion point.
    bool Find(const std::string& Name, int& Index) const;

    int Add(TExprWord* Word);
    void Insert(int Index, TExprWord* Word);
    // Removes the item; an owning list frees it.
    void Delete(int Index);
    // Removes the item without freeing it.
    TExprWord* Extract(int Index);
    // Moves the item at CurIndex to NewIndex (counted after its removal).
    void Move(int CurIndex, int NewIndex);
    void Exchange(int Index1, int Index2);
    void Clear();
    // Exchanges the items (and ownership) of two lists.
    void Swap(TExprWordList& Other) noexcept {
        FItems.swap(Other.FItems);
        std::swap(FOwnsObjects, Other.FOwnsObjects);
    }

private:
    std::vector<TExprWord*> FItems;
    bool FOwnsObjects;
};
