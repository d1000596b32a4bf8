// The compiler of one expression text: normalise, tokenize, preprocess (hook,
// multi-result and indexed-assignment rewrites, selection rewrite), check and simplify
// the tokens, build the tree by precedence, check the arguments, fold constant subtrees
// and linearise the tree into the evaluation chain.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "expression/engine/expr_rec.h"
#include "expression/engine/expr_word.h"

class TRixExpression;

// The height of a tree the compiler builds, folds and linearises; its recursive steps
// stay inside the stack below it.
inline constexpr int MaxTreeHeight = 2048;

class TExpressionCompiler {
public:
    // Literal and folded constants go into Constants (an owning list).
    TExpressionCompiler(TRixExpression& Engine, TExprWordList& Constants)
        : FEngine(Engine), FConstants(Constants), FTokens(false, 10) {}

    // The compiled form: the first chain node, or the single leaf of a lone value.
    TExprRec* Compile(const std::string& Text, std::string& ResultName);

    // The steps, in order (public for the tests of each step).
    static std::string Normalise(const std::string& Text);
    void Tokenize(const std::string& Text);
    void Preprocess();
    void CheckSyntax();
    // The tree of the checked tokens; the caller frees it with FreeTree.
    TExprRec* BuildTree();
    TExprWordList& Tokens() { return FTokens; }

    // Frees a tree built by BuildTree.
    static void FreeTree(TExprRec* Node) noexcept;

private:
    struct TTreeDeleter {
        void operator()(TExprRec* Node) const noexcept { FreeTree(Node); }
    };
    using TTree = std::unique_ptr<TExprRec, TTreeDeleter>;

    // The word of Name, or a new undefined variable of that name.
    TExprWord* WordOrVariable(const std::string& Name);
    void AddLiteral(const std::string& Text);

    // The tree of a piece of the token list (a view, so that deep trees copy nothing).
    TExprRec* BuildTree(std::span<TExprWord* const> L, int Depth);
    void MakeLeaf(TExprRec& Node, TExprWord* Word);
    static void FinishNode(TExprRec& Node);
    static std::string ResultVarName(const TExprRec& Root);
    void CheckArgs(const TExprRec& Node) const;
    // Whether Word is a literal of this text (in its constant list).
    bool IsLiteral(const TExprWord& Word) const;
    // Folds the constant subtrees below (and at) Slot.
    void RemoveConstants(TExprRec*& Slot);
    static void Linearize(TExprRec* Node, TExprRec*& First, TExprRec*& Last) noexcept;

    TRixExpression& FEngine;
    TExprWordList& FConstants;
    TExprWordList FTokens;
};

inline bool IsLeft(const TExprWord* w) { return w->LexemeType() == ltLeftBracket; }
inline bool IsRight(const TExprWord* w) { return w->LexemeType() == ltRightBracket; }
