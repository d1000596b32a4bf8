// TExprRec: one node of a compiled expression's evaluation chain. A body reads the
// argument values Args[0 .. ArgCount-1] (results of earlier nodes, or the values of
// constants and variables, by reference) and writes Res, which the node owns.
//
// A dispatching body chooses its variant for the argument kinds at the node's first
// evaluation and stores it in Oper; the node remembers those kinds, and the chain runner
// dispatches again (Oper := Entry) when one of them has changed since.
#pragma once

#include <array>

#include "expression/engine/expr_word.h"
#include "expression/engine/value_rec.h"

class TExprRec {
public:
    TExprRec() = default;
    TExprRec(const TExprRec&) = delete;
    TExprRec& operator=(const TExprRec&) = delete;

    // Frees ARec and every node after it along Next.
    static void DisposeList(TExprRec* ARec) noexcept;

    TExprFunc Oper = nullptr;
    TExprFuncObj OperObj;
    TExprRec* Next = nullptr;
    TValueRec Res;
    TExprWord* ExprWord = nullptr;
    int ArgCount = 0;
    std::array<TValueRec*, MaxExprArgs> Args{};
    // Argument nodes while compiling; empty after linearisation.
    std::array<TExprRec*, MaxExprArgs + 1> ArgList{};
    // While compiling: the height of the node's tree and whether it holds a variable or
    // a varying function.
    int TreeHeight = 1;
    bool TreeHasVariables = false;

    // ===== Dispatch memory =====
    // The registered body, restored into Oper when an argument's kind changes.
    TExprFunc Entry = nullptr;
    // Set by a dispatch: the argument kinds the stored variant was chosen for.
    bool Dispatched = false;
    std::array<TValueType, MaxExprArgs> DispatchKinds{};
    // Arguments whose complex flag chose the variant too (bit k: argument k), and the
    // flags seen then.
    uint16_t ComplexWatch = 0;
    uint16_t ComplexSeen = 0;

    // Stores Variant as the node's routine and remembers the argument kinds.
    void BindVariant(TExprFunc Variant) {
        for (int i = 0; i < ArgCount; ++i) DispatchKinds[size_t(i)] = Args[size_t(i)]->ValueType();
        ComplexWatch = 0;
        ComplexSeen = 0;
        Oper = Variant;
        Dispatched = true;
    }
    // Also remembers whether the arguments in Mask hold complex data.
    void WatchComplex(uint16_t Mask);
    // Whether every argument still has the kind (and watched complex flag) the variant
    // was chosen for.
    bool KindsUnchanged() const {
        for (int i = 0; i < ArgCount; ++i)
            if (Args[size_t(i)]->ValueType() != DispatchKinds[size_t(i)]) return false;
        return ComplexWatch == 0 || ComplexFlagsUnchanged();
    }

private:
    bool ComplexFlagsUnchanged() const;
};

// The body of every constant and variable word: Res takes the kind of argument 0
// (again when that kind has changed) and its value (AssignOper).
void ConstantBody(TExprRec& Expr);
// The registered body of a bound (method) word: binds the word's bound body for the
// node's argument count into OperObj, routes Oper through CallObjectBody and calls it.
void ObjectBodyAdapter(TExprRec& Expr);
void CallObjectBody(TExprRec& Expr);
