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
    // The kind of the node's word, set where the node is made.
    TNodeKind Kind = nkCall;
    // Arguments that are the results of argument nodes (bit k: argument k). Only this
    // node reads them, so a routine may take their storage over.
    uint16_t TempArgs = 0;
    // The variable an assignment stores this node's value into; null for other nodes.
    TValueRec* AssignTarget = nullptr;
    // Whether the node's routine wrote that variable itself at its last evaluation
    // (WriteIntoTarget).
    bool WroteTarget = false;
    // Of an assignment: the node whose value it assigns where that node has a target.
    TExprRec* ValueNode = nullptr;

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

    // ===== Storage reuse =====
    // Takes over the vector or matrix of argument K when it is a temporary of Res's kind
    // that both own and neither is a window: Res and the argument exchange their objects,
    // so Res holds the argument's value for a step in place (the argument node writes
    // its object afresh on the next evaluation). False leaves both as they are.
    bool TakeOverArg(int K);
    // A vector Res refers to the assignment target's own vector when the node's value
    // goes into a vector variable that is no window and no argument shares its storage:
    // the routine writes the target directly and the assignment finds nothing to copy.
    // Otherwise Res holds an object of its own again. Answers whether Res refers to the
    // target. Only routines that raise before they write their result call this, first
    // thing on every evaluation.
    bool WriteIntoTarget();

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
