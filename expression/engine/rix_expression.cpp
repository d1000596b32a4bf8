/*
 * Compiles expression texts into linked chains of nodes and evaluates them against one list of
 * words: functions, operators, constants and variables. The first evaluation of a chain is an
 * ordinary walk that lets each node settle on a routine for the kinds of its arguments. From what
 * that walk leaves, a chain may be prepared for a shorter walk over doubles or for a walk over
 * pieces of vectors; either answers null when it cannot run, and the ordinary walk takes over.
 * Replacing or removing a word disposes the compiled chains but keeps the texts, so the next
 * evaluation compiles them again.
 */
#include "expression/engine/rix_expression.h"

#include <utility>

#include "expression/engine/detail/compiler.h"
#include "expression/engine/vocabulary.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"
#include "platform/text.h"

// Everything that points into the nodes has to go with them: Res, the double lists and the
// prepared pieces. The refusal flags are reset because they were verdicts on the old chain. Str
// and ResultName stay, which is what lets EvaluateItem rebuild the chain.
void TSingleExpression::DisposeChain() noexcept {
    TExprRec::DisposeList(Rec);
    Rec = nullptr;
    Res = nullptr;
    Constants.Clear();
    DoubleNodes.clear();
    DoubleInputs.clear();
    DoubleWalkRefused = false;
    Pieces.Clear();
    PieceWalkRefused = false;
}

TRixExpression::TRixExpression(TVocabulary Vocabulary) : FWordList(true, 200) {
    FExprList.reserve(10);
    if (Vocabulary == vcBuiltIns)
        RegisterBuiltIns(*this);
    else
        RegisterSyntaxWords(*this);
}

// Chains are released before the words, since nodes hold pointers to their words and to the values
// of variables.
TRixExpression::~TRixExpression() {
    ClearAll();
    FExprList.clear();
    FWordList.Clear();
}

// ===== Expressions =======================================================================

void TRixExpression::Compile(const std::string& Text, TSingleExpression& Item) {
    // Compiled aside, so that a failure leaves the item as it was.
    TSingleExpression fresh;
    TExpressionCompiler compiler(*this, fresh.Constants);
    fresh.Rec = compiler.Compile(Text, fresh.ResultName);
    Item.DisposeChain();
    Item.Rec = fresh.Rec;
    // Item owns the nodes from here on, so fresh must not keep a second pointer to them when it
    // goes out of scope.
    fresh.Rec = nullptr;
    Item.ResultName = fresh.ResultName;
    // The constants have to travel with the chain compiled against them. DisposeChain has just
    // emptied Item's set, so fresh is left with an empty one.
    Item.Constants.Swap(fresh.Constants);
}

// The text is compiled before the item is appended, so one that fails to compile leaves the list
// of expressions unchanged.
int TRixExpression::AddExpr(const std::string& expr) {
    auto item = std::make_unique<TSingleExpression>();
    item->Str = expr;
    Compile(expr, *item);
    FExprList.push_back(std::move(item));
    return ExprCount() - 1;
}

void TRixExpression::InsertExpr(int Index, const std::string& expr) {
    auto item = std::make_unique<TSingleExpression>();
    item->Str = expr;
    Compile(expr, *item);
    // An Index equal to ExprCount is allowed and appends: with three expressions, 0 to 3 are
    // accepted. The check follows the compilation, so a bad text is reported before a bad index.
    if (Index < 0 || Index > ExprCount())
        throw ERixParseError("TRixExpression.InsertExpr: Expression index out of range: " + std::to_string(Index));
    FExprList.insert(FExprList.begin() + Index, std::move(item));
}

// Caller only names the public method in the message. The -1 that Evaluate takes for all
// expressions is out of range here.
const TSingleExpression& TRixExpression::CheckedItem(int Index, const char* Caller) const {
    if (Index < 0 || Index >= ExprCount())
        throw ERixParseError(std::string(Caller) + ": Expression index out of range: " + std::to_string(Index));
    return *FExprList[size_t(Index)];
}

// The mutable forms below are the const ones reached from a mutable engine.
TSingleExpression& TRixExpression::CheckedItem(int Index, const char* Caller) {
    return const_cast<TSingleExpression&>(std::as_const(*this).CheckedItem(Index, Caller));
}

const TSingleExpression& TRixExpression::ExprItem(int Index) const {
    return CheckedItem(Index, "TRixExpression.ExprItem");
}

TSingleExpression& TRixExpression::ExprItem(int Index) {
    return CheckedItem(Index, "TRixExpression.ExprItem");
}

const std::string& TRixExpression::GetExpression(int Index) const {
    return CheckedItem(Index, "TRixExpression.Expression").Str;
}

void TRixExpression::SetExpression(int Index, const std::string& Value) {
    TSingleExpression& item = CheckedItem(Index, "TRixExpression.Expression");
    Compile(Value, item);
    // Stored only after Compile has succeeded; on failure the item keeps both its old text and its
    // old chain, and the two still match.
    item.Str = Value;
}

void TRixExpression::DeleteExpr(int Index) {
    CheckedItem(Index, "TRixExpression.DeleteExpr");
    // Later expressions move down by one, so indexes a caller kept for them no longer fit.
    FExprList.erase(FExprList.begin() + Index);
}

void TRixExpression::ClearExpressions() { FExprList.clear(); }

std::string TRixExpression::Expressions() const {
    std::string text;
    for (size_t k = 0; k < FExprList.size(); ++k) {
        if (k) text += ";";
        text += FExprList[k]->Str;
    }
    return text;
}

// The old expressions are dropped before the new ones compile. If a piece raises, the pieces
// before it stay in the list and the rest are never added.
void TRixExpression::SetExpressions(const std::string& Value) {
    ClearExpressions();
    if (TrimBlanksAndControls(Value).empty()) return;
    size_t start = 0;
    for (;;) {
        const size_t stop = Value.find(';', start);
        const std::string piece = Value.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        // Blank pieces are skipped, so "a=1;;b=2" gives two expressions, at indexes 0 and 1. The
        // piece is added untrimmed, so its text keeps any blanks around it.
        if (!TrimBlanksAndControls(piece).empty()) AddExpr(piece);
        if (stop == std::string::npos) break;
        start = stop + 1;
    }
}

const std::string& TRixExpression::EvaluatedVarName(int Index) const {
    return CheckedItem(Index, "TRixExpression.EvaluatedVarName").ResultName;
}

// ===== Evaluation ========================================================================

TExprRec* TRixExpression::RunChain(TExprRec* First, bool* Redispatched) {
    // Stays null for an empty chain; otherwise it ends as the last node run, whose Res is the
    // value of the chain.
    TExprRec* last = nullptr;
    for (TExprRec* node = First; node; node = node->Next) {
        // A dispatched node calls a routine chosen for the kinds its arguments had then. If they
        // differ now, Entry is put back so that the node chooses again. The test is made just
        // before each node runs, not once for the whole chain, because an earlier node may have
        // changed the kind of a value this one reads.
        if (node->Dispatched && !node->KindsUnchanged()) {
            node->Oper = node->Entry;
            node->Dispatched = false;
        }
        // This also counts nodes that have not been dispatched yet, so the first walk over a new
        // chain reports true as well.
        if (!node->Dispatched && Redispatched) *Redispatched = true;
        node->Oper(*node);
        last = node;
    }
    return last;
}

TExprRec* TRixExpression::RunDoubleChain(TSingleExpression& Item) {
    // Only the values from outside the chain are tested here, in place of RunChain's test at every
    // node. Null is answered before any node has run, so the caller can start the ordinary walk
    // without repeating an assignment.
    for (TValueRec* v : Item.DoubleInputs)
        if (v->ValueType() != vtDoubleValue) return nullptr;
    TExprRec* last = nullptr;
    for (TExprRec* node : Item.DoubleNodes) {
        node->Oper(*node);
        last = node;
        // A routine that gave another kind: the rest of the chain checks its kinds again.
        if (node->Res.ValueType() != vtDoubleValue) {
            // The nodes up to this one have already run, so the walk goes on from the next node
            // instead of starting over. Clearing the list that the loop iterates over makes the
            // break below essential. With both lists empty, the next evaluation does not enter
            // this walk.
            Item.DoubleNodes.clear();
            Item.DoubleInputs.clear();
            if (node->Next) last = RunChain(node->Next);
            break;
        }
    }
    return last;
}

// Must follow a completed walk, because it judges the chain by the kinds and routines that walk
// left behind. It is all or nothing: one unfit node empties both lists and sets DoubleWalkRefused,
// which saves repeating the test at every evaluation until a node is dispatched again or the chain
// is disposed.
void TRixExpression::PrepareDoubleChain(TSingleExpression& Item) {
    Item.DoubleNodes.clear();
    Item.DoubleInputs.clear();
    auto refuse = [&Item] {
        Item.DoubleNodes.clear();
        Item.DoubleInputs.clear();
        Item.DoubleWalkRefused = true;
    };
    for (TExprRec* node = Item.Rec; node; node = node->Next) {
        // Each routine must have been chosen for the kinds its arguments hold now: a
        // variable the chain assigns ("x = max(x)") may have changed kind since.
        if (!node->Dispatched || !node->KindsUnchanged() || node->Res.ValueType() != vtDoubleValue) return refuse();
        // A routine that writes a variable could change the kind a later node reads; the
        // assignment writes a double into a double variable.
        if (node->Kind != nkAssignment && node->ExprWord && node->ExprWord->WrittenArgs(node->ArgCount) != 0)
            return refuse();
        for (int i = 0; i < node->ArgCount; ++i) {
            TValueRec* arg = node->Args[size_t(i)];
            if (arg->ValueType() != vtDoubleValue) return refuse();
            // Bit i of TempArgs marks argument i as the result of an earlier node, which was
            // tested when the loop passed that node. With TempArgs 2, for example, Args[1] is such
            // a result and Args[0] comes from outside, so only Args[0] goes on to the input list.
            if (node->TempArgs & (1u << i)) continue;
            bool known = false;
            for (TValueRec* v : Item.DoubleInputs) known = known || v == arg;
            // A value read by several nodes is listed once, so RunDoubleChain tests it once per
            // evaluation.
            if (!known) Item.DoubleInputs.push_back(arg);
        }
        Item.DoubleNodes.push_back(node);
    }
}

TValueRec& TRixExpression::EvaluateItem(TSingleExpression& Item) {
    // The chain is missing after a word was replaced or removed or an overload added. A text that
    // no longer compiles therefore raises here, at evaluation, and not when the word changed.
    if (!Item.Rec) Compile(Item.Str, Item);
    if (!Item.DoubleNodes.empty())
        if (TExprRec* last = RunDoubleChain(Item)) {
            Item.Res = last;
            return last->Res;
        }
    if (Item.Pieces.Prepared())
        if (TExprRec* last = Item.Pieces.Run()) {
            Item.Res = last;
            return last->Res;
        }
    bool redispatched = false;
    Item.Res = RunChain(Item.Rec, &redispatched);
    // A node that chose a new routine may qualify where the old one did not, so both refusals are
    // withdrawn. The prepared pieces were judged on the old routines and are dropped.
    if (redispatched) {
        Item.DoubleWalkRefused = false;
        Item.Pieces.Clear();
        Item.PieceWalkRefused = false;
    }
    // The kind of the final value decides which shorter walk is tried: double for the double
    // chain, vector for the pieces. Preparing happens after the walk, so the benefit starts with
    // the next evaluation.
    if (Item.Res->Res.ValueType() == vtDoubleValue && Item.DoubleNodes.empty() && !Item.DoubleWalkRefused)
        PrepareDoubleChain(Item);
    if (Item.Res->Res.ValueType() == vtVectorValue && !Item.Pieces.Prepared() && !Item.PieceWalkRefused)
        Item.PieceWalkRefused = !Item.Pieces.Prepare(Item.Rec);
    return Item.Res->Res;
}

TValueRec& TRixExpression::Evaluate(int Index) {
    if (Index != -1) return EvaluateItem(CheckedItem(Index, "TRixExpression.Evaluate"));
    if (FExprList.empty()) throw ERixParseError("TRixExpression.Evaluate: No expressions");
    TValueRec* result = nullptr;
    // Expressions run in list order, so a later one sees the variables an earlier one assigned.
    // The reference answered points into the last expression's chain and goes stale once that
    // chain is disposed.
    for (auto& item : FExprList) result = &EvaluateItem(*item);
    return *result;
}

double TRixExpression::EvaluateDouble(int Index) {
    TValueRec& v = Evaluate(Index);
    if (v.ValueType() == vtDoubleValue) return v.DoubleValue();
    // The imaginary part must be exactly zero: 3+0i gives 3, while 3+0.001i raises.
    if (v.ValueType() == vtComplexValue && v.ComplexValue().Im == 0) return v.ComplexValue().Re;
    throw ERixParseError("TRixExpression.EvaluateDouble: double value expected");
}

TCplx TRixExpression::EvaluateComplex(int Index) {
    TValueRec& v = Evaluate(Index);
    // A double is widened to a complex number with a zero imaginary part.
    if (v.ValueType() == vtDoubleValue) return TCplx(TSample(v.DoubleValue()), 0);
    if (v.ValueType() == vtComplexValue) return v.ComplexValue();
    throw ERixParseError("TRixExpression.EvaluateComplex: complex value expected");
}

// Nothing is converted: a double result raises instead of becoming a vector of one element. The
// reference is to the vector the result holds, so a later evaluation may overwrite it.
TVec& TRixExpression::EvaluateVector(int Index) {
    TValueRec& v = Evaluate(Index);
    if (v.ValueType() == vtVectorValue) return *v.VectorValue();
    throw ERixParseError("TRixExpression.EvaluateVector: vector value expected");
}

TRix& TRixExpression::EvaluateMatrix(int Index) {
    TValueRec& v = Evaluate(Index);
    if (v.ValueType() == vtMatrixValue) return *v.MatrixValue();
    throw ERixParseError("TRixExpression.EvaluateMatrix: matrix value expected");
}

const TValueRec& TRixExpression::GetExprResult(int Index) const {
    const TSingleExpression& item = CheckedItem(Index, "TRixExpression.ExprResult");
    // This reads what the latest evaluation left and never evaluates. Res is null after a
    // compilation and after any word change that disposed the chains.
    if (!item.Res) throw ERixParseError("TRixExpression.ExprResult: The expression has not been evaluated");
    return item.Res->Res;
}

TValueRec& TRixExpression::GetExprResult(int Index) {
    return const_cast<TValueRec&>(std::as_const(*this).GetExprResult(Index));
}

// Last means the last in the list, not the one evaluated most recently: with three expressions,
// after Evaluate(0) alone this still looks at index 2 and raises if that one has no result.
const TValueRec& TRixExpression::GetLastResult() const {
    if (FExprList.empty() || !FExprList.back()->Res)
        throw ERixParseError("TRixExpression.LastResult: The last expression has not been evaluated");
    return FExprList.back()->Res->Res;
}

TValueRec& TRixExpression::GetLastResult() {
    return const_cast<TValueRec&>(std::as_const(*this).GetLastResult());
}

// ===== Words =============================================================================

void TRixExpression::DisposeAllChains() noexcept {
    for (auto& item : FExprList) item->DisposeChain();
}

int TRixExpression::AddWord(std::unique_ptr<TExprWord> Word) {
    int index = 0;
    // Find leaves index at the match or at the place where the name belongs. Removing the match
    // does not move that place, so the insertion below can use the same index in both cases. A
    // name that is new leaves the compiled chains alone.
    if (FWordList.Find(Word->Name(), index)) {
        TExprWord* existing = FWordList[index];
        if (existing->LexemeType() == ltFunction && Word->LexemeType() == ltFunction) {
            // Two plain functions of one name are merged; any other pair, such as a variable over
            // a constant, replaces the old word. The chains are disposed because a call compiled
            // earlier might now resolve to the new overload.
            static_cast<TExprFunction*>(existing)->AddOverload(*Word);
            DisposeAllChains();
            return index;
        }
        RemoveWord(index);
    }
    FWordList.Insert(index, Word.release());
    return index;
}

void TRixExpression::RemoveWord(int Index) {
    // This has to come before the deletion, as nodes may still point at the word or at its value.
    DisposeAllChains();
    FWordList.Delete(Index);
}

// Defining a name again replaces its word, so a pointer answered earlier for that name must not be
// used any more.
TValueRec* TRixExpression::DefineVariable(const std::string& AVarName) {
    return FWordList[AddWord(std::make_unique<TExprVariable>(AVarName))]->VRec();
}

TDoubleValue* TRixExpression::DefineDouble(const std::string& AVarName) {
    // The cast holds because AddWord never merges a variable into an existing word: the value at
    // the index is the one this new word made. The typed definitions below rely on the same rule.
    return static_cast<TDoubleValue*>(FWordList[AddWord(std::make_unique<TExprDoubleVariable>(AVarName))]->VRec());
}

TComplexValue* TRixExpression::DefineComplex(const std::string& AVarName) {
    return static_cast<TComplexValue*>(FWordList[AddWord(std::make_unique<TExprComplexVariable>(AVarName))]->VRec());
}

TVectorValue* TRixExpression::DefineVector(const std::string& AVarName) {
    return static_cast<TVectorValue*>(FWordList[AddWord(std::make_unique<TExprVectorVariable>(AVarName))]->VRec());
}

TVectorValue* TRixExpression::DefineVector(const std::string& AVarName, TVec& vec) {
    return static_cast<TVectorValue*>(
        FWordList[AddWord(std::make_unique<TExprVectorVariable>(AVarName, vec))]->VRec());
}

TMatrixValue* TRixExpression::DefineMatrix(const std::string& AVarName) {
    return static_cast<TMatrixValue*>(FWordList[AddWord(std::make_unique<TExprMatrixVariable>(AVarName))]->VRec());
}

TMatrixValue* TRixExpression::DefineMatrix(const std::string& AVarName, TRix& matrix) {
    return static_cast<TMatrixValue*>(
        FWordList[AddWord(std::make_unique<TExprMatrixVariable>(AVarName, matrix))]->VRec());
}

void TRixExpression::DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments) {
    // NResults is 1 in this form, while the next one, which takes Help, passes 0. A further
    // definition of the same name goes to the existing word as an overload.
    AddWord(std::make_unique<TExprFunction>(AFunctName, AFuncAddress, NArguments, 1, std::string()));
}

void TRixExpression::DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments,
                                    const std::string& Help) {
    AddWord(std::make_unique<TExprFunction>(AFunctName, AFuncAddress, NArguments, 0, Help));
}

void TRixExpression::DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments,
                                    int NResults, const std::string& Help) {
    AddWord(std::make_unique<TExprFunction>(AFunctName, AFuncAddress, NArguments, NResults, Help));
}

void TRixExpression::DefineFunction(const std::string& AFunctName, int NArguments, TExprFuncObj AFuncAddress) {
    AddWord(std::make_unique<TExprFunction>(AFunctName, NArguments, 0, std::move(AFuncAddress), std::string()));
}

void TRixExpression::DefineFunction(const std::string& AFunctName, int NArguments, int NResults,
                                    TExprFuncObj AFuncAddress, const std::string& Help) {
    AddWord(std::make_unique<TExprFunction>(AFunctName, NArguments, NResults, std::move(AFuncAddress), Help));
}

void TRixExpression::DefineVaryingFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments,
                                           const std::string& Help) {
    AddWord(std::make_unique<TExprVaryingFunction>(AFunctName, AFuncAddress, NArguments, Help));
}

void TRixExpression::DefineVaryingFunction(const std::string& AFunctName, int NArguments, TExprFuncObj AFuncAddress,
                                           const std::string& Help) {
    AddWord(std::make_unique<TExprVaryingFunction>(AFunctName, NArguments, std::move(AFuncAddress), Help));
}

void TRixExpression::DefineOperator(const std::string& AOperatorSign, TExprFunc AFuncAddress, int NArguments,
                                   int Precedence, const std::string& Help) {
    AddWord(std::make_unique<TExprOperator>(AOperatorSign, AFuncAddress, NArguments, Precedence, Help));
}

void TRixExpression::DefineDoubleConstant(const std::string& AConstName, double Value, const std::string& Help) {
    AddWord(std::make_unique<TExprDoubleConstant>(AConstName, Value, Help));
}

void TRixExpression::DefineComplexConstant(const std::string& AConstName, const TCplx& Value,
                                           const std::string& Help) {
    AddWord(std::make_unique<TExprComplexConstant>(AConstName, Value, Help));
}

bool TRixExpression::UnDefine(const std::string& AName) {
    if (AName.empty()) return false;
    int index = 0;
    if (!FWordList.Find(AName, index)) return false;
    const TLexemeType kind = FWordList[index]->LexemeType();
    // The brackets and the comma belong to the syntax of every expression, so they cannot be
    // removed. The answer is false, just as for an unknown name.
    if (kind == ltLeftBracket || kind == ltRightBracket || kind == ltComma) return false;
    RemoveWord(index);
    return true;
}

void TRixExpression::ClearVariables() {
    DisposeAllChains();
    // Counting down keeps the indexes still to be visited valid while words are deleted.
    // Expressions keep their texts and are compiled again, without these variables, when next
    // evaluated.
    for (int k = FWordList.Count() - 1; k >= 0; --k)
        if (FWordList[k]->LexemeType() == ltVariable) FWordList.Delete(k);
}

// Functions, operators and constants remain, so the engine can take new expressions straight away.
void TRixExpression::ClearAll() {
    ClearExpressions();
    ClearVariables();
}

const TValueRec* TRixExpression::GetVarByName(const std::string& AVarName) const {
    int index = 0;
    if (!FWordList.Find(AVarName, index)) return nullptr;
    const TExprWord* w = FWordList[index];
    // A match by Find is not enough: the word must be a variable and its name must equal AVarName
    // exactly. Otherwise the answer is null, as for an unknown name.
    return w->LexemeType() == ltVariable && w->Name() == AVarName ? w->VRec() : nullptr;
}

TValueRec* TRixExpression::GetVarByName(const std::string& AVarName) {
    return const_cast<TValueRec*>(std::as_const(*this).GetVarByName(AVarName));
}

// ===== Listing ===========================================================================

void TRixExpression::ListWords(TStringList* names, TStringList* help, bool arg_list, bool functions,
                               bool operators, bool constants, bool variables) {
    // Either list may be null. When both are given, line k of help belongs to line k of names,
    // except that variables add a name and no help line.
    if (names) names->Clear();
    if (help) help->Clear();
    auto add = [&](const std::string& name, const std::string& text) {
        if (names) names->Add(name);
        if (help) help->Add(text);
    };
    for (int k = 0; k < FWordList.Count(); ++k) {
        TExprWord* w = FWordList[k];
        switch (w->LexemeType()) {
            case ltFunction:
            case ltVaryingFunction:
                if (!functions) break;
                for (int count = 0; count < MaxExprArgs; ++count) {
                    if (!w->HasOverload(count)) continue;
                    // A function gets one line per argument count it has. The count is selected
                    // first so that GetHelp answers for that overload, and the word stays set to
                    // the last count listed.
                    w->SetNFuncArg(count);
                    std::string line = w->Name();
                    // The commas show the argument count: three arguments give "(,,)". None and
                    // one both give "()".
                    if (arg_list) line += "(" + std::string(size_t(count > 1 ? count - 1 : 0), ',') + ")";
                    add(line, w->GetHelp());
                }
                break;
            case ltOperator:
                if (operators) {
                    std::string name = w->Name();
                    // A two-character sign with the dot second is listed with the dot first, so
                    // "*." appears as ".*". Only the copy is changed, not the word's name.
                    if (name.size() == 2 && name[1] == '.') std::swap(name[0], name[1]);
                    add(name, w->GetHelp());
                }
                break;
            case ltConstant:
                if (constants) add(w->Name(), w->GetHelp());
                break;
            case ltVariable:
                if (variables && names) names->Add(w->Name());
                break;
            default: break;
        }
    }
}

void TRixExpression::GetFuncList(TStringList* names, TStringList* help, bool arg_list) {
    ListWords(names, help, arg_list, true, false, false, false);
}

void TRixExpression::GetOperList(TStringList* names, TStringList* help) {
    ListWords(names, help, false, false, true, false, false);
}

void TRixExpression::GetConstList(TStringList* names, TStringList* help) {
    ListWords(names, help, false, false, false, true, false);
}

void TRixExpression::GetVarList(TStringList* names) { ListWords(names, nullptr, false, false, false, false, true); }
