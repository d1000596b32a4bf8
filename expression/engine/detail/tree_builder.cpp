// The tree of a checked token list by precedence, its checks, constant folding and the
// linearisation into the evaluation chain.
#include <algorithm>
#include <span>

#include "expression/engine/detail/compiler.h"
#include "expression/engine/rix_expression.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

const char* const SyntaxError = "Syntax error in expression ";
const char* const TooFewArguments = "Syntax error: function or operand has too few arguments";

bool IsCallable(const TExprWord* w) { return w->LexemeType() > ltVariable; }

// A piece of the token list: the tree is built over views of the one list.
using TTokens = std::span<TExprWord* const>;

// The first index from From at bracket depth 0 whose word cannot have zero arguments;
// L.size() when there is none.
size_t NextOperation(TTokens L, size_t From) {
    int depth = 0;
    for (size_t k = From; k < L.size(); ++k) {
        if (IsLeft(L[k]))
            ++depth;
        else if (IsRight(L[k]))
            --depth;
        else if (depth == 0 && !L[k]->CanHaveZeroArguments())
            return k;
    }
    return L.size();
}

// The index of the bracket that closes the one at Open; L.size() when none does.
size_t ClosingBracket(TTokens L, size_t Open) {
    int depth = 0;
    for (size_t k = Open; k < L.size(); ++k) {
        if (IsLeft(L[k])) ++depth;
        if (IsRight(L[k]) && --depth == 0) return k;
    }
    return L.size();
}

TTokens Slice(TTokens L, size_t From, size_t To) { return L.subspan(From, To - From); }

}  // namespace

void TExpressionCompiler::FreeTree(TExprRec* Node) noexcept {
    if (!Node) return;
    for (TExprRec* child : Node->ArgList) FreeTree(child);
    delete Node;
}

TExprRec* TExpressionCompiler::BuildTree() {
    std::vector<TExprWord*> tokens;
    tokens.reserve(size_t(FTokens.Count()));
    for (int k = 0; k < FTokens.Count(); ++k) tokens.push_back(FTokens[k]);
    TExprRec* root = BuildTree(TTokens(tokens), 0);
    if (!root) throw ERixParseError(SyntaxError);
    return root;
}

void TExpressionCompiler::MakeLeaf(TExprRec& Node, TExprWord* Word) {
    Node.ExprWord = Word;
    Node.Kind = Word->NodeKind();
    if (Word->LexemeType() == ltFunction || Word->LexemeType() == ltVaryingFunction) Word->SetNFuncArg(0);
    Node.Oper = Word->GetFunc();
    // The range operator standing alone (the ":" of m(0, :)) is called without
    // arguments and means the whole length; any other operator alone lacks its operands.
    if (Word->LexemeType() == ltOperator && Word->Name() == ":")
        Node.ArgCount = 0;
    else if (IsCallable(Word))
        Node.ArgCount = Word->NFuncArg();
    else
        Node.Args[0] = Word->VRec();
}

void TExpressionCompiler::FinishNode(TExprRec& Node) {
    const TLexemeType kind = Node.ExprWord->LexemeType();
    Node.TreeHasVariables = kind == ltVariable || kind == ltVaryingFunction;
    Node.TreeHeight = 1;
    for (const TExprRec* child : Node.ArgList)
        if (child) {
            Node.TreeHasVariables = Node.TreeHasVariables || child->TreeHasVariables;
            Node.TreeHeight = std::max(Node.TreeHeight, child->TreeHeight + 1);
        }
    if (Node.TreeHeight > MaxTreeHeight) throw ERixParseError("Expression is nested too deeply");
}

TExprRec* TExpressionCompiler::BuildTree(std::span<TExprWord* const> L, int Depth) {
    if (Depth > MaxTreeHeight) throw ERixParseError("Expression is nested too deeply");
    if (L.empty()) return nullptr;
    TTree prev;
    size_t end = 0;
    for (;;) {
        TTree node(new TExprRec);
        int slot = 0;
        if (prev) {
            node->ArgList[0] = prev.release();
            slot = 1;
        }
        while (L.size() >= 2 && IsLeft(L.front()) && ClosingBracket(L, 0) == L.size() - 1)
            L = L.subspan(1, L.size() - 2);
        if (L.empty()) throw ERixParseError(SyntaxError);
        if (L.size() == 1 && slot == 0) {
            MakeLeaf(*node, L[0]);
            FinishNode(*node);
            return node.release();
        }
        size_t i = NextOperation(L, end);
        if (i >= L.size()) throw ERixParseError(SyntaxError);
        TExprWord* word = L[i];
        const TLexemeType kind = word->LexemeType();
        if (kind != ltOperator && kind != ltFunction && kind != ltVaryingFunction)
            throw ERixParseError("Can not find operand/function");
        node->ExprWord = word;
        node->Kind = word->NodeKind();
        if (kind == ltOperator) {
            node->Oper = word->GetFunc();
            node->ArgCount = word->NFuncArg();
            if (i > end) {
                if (slot >= std::max(node->ArgCount, 1)) throw ERixParseError(SyntaxError);
                node->ArgList[size_t(slot++)] = BuildTree(Slice(L, end, i), Depth + 1);
            }
        } else {
            // A call takes its arguments from its brackets only; an operand before it
            // would be lost.
            if (slot > 0) throw ERixParseError(SyntaxError);
            if (i + 1 < L.size() && IsLeft(L[i + 1])) {
                const size_t close = ClosingBracket(L, i + 1);
                if (close >= L.size()) throw ERixParseError("Unequal brackets");
                std::vector<std::pair<size_t, size_t>> pieces;
                int depth = 0;
                size_t from = i + 2;
                for (size_t k = i + 2; k < close; ++k) {
                    if (IsLeft(L[k])) ++depth;
                    if (IsRight(L[k])) --depth;
                    if (depth == 0 && L[k]->LexemeType() == ltComma) {
                        pieces.emplace_back(from, k);
                        from = k + 1;
                    }
                }
                pieces.emplace_back(from, close);
                const int count = static_cast<int>(pieces.size());
                if (count > MaxExprArgs) word->SetNFuncArg(count);  // raises the word's own message
                for (const auto& [a, b] : pieces) node->ArgList[size_t(slot++)] = BuildTree(Slice(L, a, b), Depth + 1);
                word->SetNFuncArg(count);
                node->Oper = word->GetFunc();
                node->ArgCount = count;
                i = close;
            } else {
                word->SetNFuncArg(0);
                node->Oper = word->GetFunc();
                node->ArgCount = 0;
            }
        }
        // The operand after the word reaches up to the next word that binds as loosely.
        size_t next = i;
        do {
            next = NextOperation(L, next + 1);
        } while (next < L.size() && L[next]->OperPrec() < word->OperPrec());
        if (i + 1 < next) {
            if (slot >= std::max(node->ArgCount, 1)) throw ERixParseError(SyntaxError);
            node->ArgList[size_t(slot++)] = BuildTree(Slice(L, i + 1, next), Depth + 1);
        }
        FinishNode(*node);
        if (next >= L.size()) return node.release();
        prev = std::move(node);
        end = next;
    }
}

std::string TExpressionCompiler::ResultVarName(const TExprRec& Root) {
    const TExprWord* w = Root.ExprWord;
    if (w->LexemeType() <= ltVariable) return w->Name();
    if ((w->Name() == "=" || w->Name() == "assign") && Root.ArgList[0] && Root.ArgList[0]->ExprWord)
        return Root.ArgList[0]->ExprWord->Name();
    return std::string();
}

bool TExpressionCompiler::IsLiteral(const TExprWord& Word) const {
    for (int k = 0; k < FConstants.Count(); ++k)
        if (FConstants[k] == &Word) return true;
    return false;
}

void TExpressionCompiler::CheckArgs(const TExprRec& Node) const {
    if (!IsCallable(Node.ExprWord)) return;
    for (int k = 0; k < Node.ArgCount; ++k)
        if (!Node.ArgList[size_t(k)]) throw ERixParseError(TooFewArguments);
    // A word that writes an argument (the assignments among them) may write a variable or
    // a literal, or a constant part of the text (folded into a literal); not a named
    // constant, which every expression of the engine reads, nor the result of a node that
    // is evaluated again (its routine would find a value of another kind).
    const uint16_t written = Node.ExprWord->WrittenArgs(Node.ArgCount);
    for (int k = 0; k < Node.ArgCount; ++k) {
        const TExprRec& arg = *Node.ArgList[size_t(k)];
        const TExprWord& target = *arg.ExprWord;
        const bool named = target.LexemeType() == ltConstant && !IsLiteral(target);
        const bool evaluated = IsCallable(&target) && arg.TreeHasVariables;
        if ((written & (1u << k)) && (named || evaluated))
            throw ERixParseError("\"" + Node.ExprWord->Name() + "\" can only write to a variable (argument " +
                                 std::to_string(k + 1) + ")");
        CheckArgs(arg);
    }
}

void TExpressionCompiler::RemoveConstants(TExprRec*& Slot) {
    TExprRec* node = Slot;
    if (node->TreeHasVariables) {
        for (int k = 0; k < node->ArgCount; ++k) RemoveConstants(node->ArgList[size_t(k)]);
        return;
    }
    if (!IsCallable(node->ExprWord)) return;
    // A constant subtree: evaluate it once and keep its value as a nameless constant.
    Slot = nullptr;
    TExprRec* first = nullptr;
    TExprRec* last = nullptr;
    Linearize(node, first, last);
    struct TChainHold {
        TExprRec* First;
        ~TChainHold() { TExprRec::DisposeList(First); }
    } hold{first};
    TValueRec& value = TRixExpression::RunChain(first)->Res;
    std::unique_ptr<TExprWord> constant;
    switch (value.ValueType()) {
        case vtDoubleValue: constant = std::make_unique<TExprDoubleConstant>("", value.DoubleValue()); break;
        case vtComplexValue: constant = std::make_unique<TExprComplexConstant>("", value.ComplexValue()); break;
        case vtRangeValue: {
            std::vector<double> numbers(value.RangeValueInt().begin(), value.RangeValueInt().end());
            constant = std::make_unique<TExprRangeConstant>("", numbers);
            break;
        }
        case vtVectorValue:
            if (value.SilentRange()) {
                const TVec& v = *value.HeldVector();
                std::vector<double> numbers(size_t(v.Length()));
                for (int k = 0; k < v.Length(); ++k) numbers[size_t(k)] = v[k];
                constant = std::make_unique<TExprRangeConstant>("", numbers);
            } else {
                constant = std::make_unique<TExprVectorConstant>("", *value.VectorValue());
            }
            break;
        case vtMatrixValue: constant = std::make_unique<TExprMatrixConstant>("", *value.MatrixValue()); break;
        default: throw Exception("TRixExpression.RemoveConstants: Unexpected constant type");
    }
    auto leaf = std::make_unique<TExprRec>();
    MakeLeaf(*leaf, constant.get());
    FConstants.Add(constant.release());
    Slot = leaf.release();
}

void TExpressionCompiler::Linearize(TExprRec* Node, TExprRec*& First, TExprRec*& Last) noexcept {
    for (int k = 0; k < Node->ArgCount; ++k) {
        TExprRec* child = Node->ArgList[size_t(k)];
        Node->ArgList[size_t(k)] = nullptr;
        if (!IsCallable(child->ExprWord)) {
            Node->Args[size_t(k)] = child->Args[0];
            delete child;
        } else {
            Linearize(child, First, Last);
            Node->Args[size_t(k)] = &child->Res;
            if (child->ExprWord->LexemeType() != ltVaryingFunction) Node->TempArgs = uint16_t(Node->TempArgs | (1u << k));
        }
    }
    Node->Entry = Node->Oper;
    if (!First)
        First = Node;
    else
        Last->Next = Node;
    Last = Node;
}
