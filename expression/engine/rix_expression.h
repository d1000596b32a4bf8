// TRixExpression: the engine of the expression language. It keeps a list of expression
// texts, the sorted word list of the language and, per expression, the literal and
// folded constants of its compiled form. Each text is compiled once into a flat chain of
// nodes (TExprRec) and evaluated as often as needed against the current values of the
// variables, which are bound into the chain by reference.
//
//     TRixExpression e;
//     e.DefineVector("x", block);     // the caller's vector, not copied
//     e.AddExpr("2*sin(x) + 1");
//     TVec& y = e.EvaluateVector();   // owned by the engine until the next evaluation
//
// Any change of the word list (define, undefine, clear) disposes every compiled chain;
// the next evaluation compiles again. An engine is used by one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "expression/engine/expr_rec.h"
#include "expression/engine/expr_word.h"
#include "expression/engine/piece_walk.h"
#include "expression/engine/value_rec.h"
#include "platform/persistent.h"

class TStringList;
class TExprContext;
class TVec;
class TRix;

// One expression: its text, its compiled chain and the constants the chain reads.
class TSingleExpression {
public:
    TSingleExpression() : Constants(true, 4) {}
    ~TSingleExpression() { DisposeChain(); }
    TSingleExpression(const TSingleExpression&) = delete;
    TSingleExpression& operator=(const TSingleExpression&) = delete;

    // Frees the chain and the constants it reads; the next evaluation compiles again.
    void DisposeChain() noexcept;

    std::string Str;
    // The first node of the chain (the single leaf of a lone constant or variable); null
    // when the expression must be compiled again.
    TExprRec* Rec = nullptr;
    // After an evaluation: the node whose result is the expression's value.
    TExprRec* Res = nullptr;
    std::string ResultName;
    // The literal and folded constants of the compiled chain (owned).
    TExprWordList Constants;
    // The lean walk of a chain of doubles: its nodes in order and the values from
    // outside the chain they read. Made after an evaluation that left every node on a
    // bound routine with double arguments and a double result; used while those values
    // are doubles still.
    std::vector<TExprRec*> DoubleNodes;
    std::vector<TValueRec*> DoubleInputs;
    // Whether the chain was found unfit for the lean walk since its last new dispatch.
    bool DoubleWalkRefused = false;
    // The walk over pieces of an element-wise chain of vectors, prepared after an
    // evaluation that left the chain fit for it.
    TPieceWalk Pieces;
    bool PieceWalkRefused = false;
};

// Called with every token list before it is checked; the handler may change the list.
using TOnPreprocessor = std::function<void(TObject* Sender, TExprWordList& Expr)>;

class TRixExpression : public TObject {
public:
    // What the constructor registers: the whole vocabulary (RegisterBuiltIns), or only
    // the brackets and the comma that every text needs (for hosts and tests that bring
    // their own words).
    enum TVocabulary { vcBuiltIns, vcSyntaxOnly };
    explicit TRixExpression(TVocabulary Vocabulary = vcBuiltIns);
    ~TRixExpression() override;

    // ===== Expressions =====
    // Compiles and appends; returns the index. A compile error leaves the list unchanged.
    int AddExpr(const std::string& expr);
    void InsertExpr(int Index, const std::string& expr);
    const std::string& GetExpression(int Index) const;
    // Compiles Value for the existing item, then replaces its chain and text.
    void SetExpression(int Index, const std::string& Value);
    void DeleteExpr(int Index);
    void ClearExpressions();
    int ExprCount() const { return static_cast<int>(FExprList.size()); }
    // All texts joined with ";"; writing clears and adds every non-blank piece.
    std::string Expressions() const;
    void SetExpressions(const std::string& Value);
    // The variable an expression assigns (empty when none).
    const std::string& EvaluatedVarName(int Index) const;
    const TOnPreprocessor& OnPreprocessor() const { return FOnPreprocessor; }
    void SetOnPreprocessor(TOnPreprocessor Value) { FOnPreprocessor = std::move(Value); }
    // The item (text, chain, result node) of an expression.
    const TSingleExpression& ExprItem(int Index) const;
    TSingleExpression& ExprItem(int Index);

    // ===== Evaluation =====
    // Calls each node's routine from First along Next; returns the last node. A node whose
    // arguments have changed kind since its variant was chosen dispatches again.
    // Redispatched (when given) is set when a node chose its variant again.
    static TExprRec* RunChain(TExprRec* First, bool* Redispatched = nullptr);
    // Index -1: every expression in order, the last one's result. The result belongs to
    // the engine until the expression is evaluated again, changed or cleared.
    TValueRec& Evaluate(int Index = -1);
    double EvaluateDouble(int Index = -1);
    TCplx EvaluateComplex(int Index = -1);
    TVec& EvaluateVector(int Index = -1);
    TRix& EvaluateMatrix(int Index = -1);
    const TValueRec& GetExprResult(int Index) const;
    TValueRec& GetExprResult(int Index);
    const TValueRec& ExprResult(int Index) const { return GetExprResult(Index); }
    TValueRec& ExprResult(int Index) { return GetExprResult(Index); }
    const TValueRec& GetLastResult() const;
    TValueRec& GetLastResult();
    const TValueRec& LastResult() const { return GetLastResult(); }
    TValueRec& LastResult() { return GetLastResult(); }

    // ===== Words =====
    // Registers a word: a function whose name exists as a function becomes an overload
    // of it; any other word replaces the word of its name. Returns the index.
    int AddWord(std::unique_ptr<TExprWord> Word);
    // Disposes every compiled chain, then deletes the word.
    void RemoveWord(int Index);
    TExprWordList& WordList() { return FWordList; }
    const TExprWordList& WordList() const { return FWordList; }

    TValueRec* DefineVariable(const std::string& AVarName);
    TDoubleValue* DefineDouble(const std::string& AVarName);
    TComplexValue* DefineComplex(const std::string& AVarName);
    TVectorValue* DefineVector(const std::string& AVarName);
    // Binds the caller's vector (kept alive by the caller while the variable exists).
    TVectorValue* DefineVector(const std::string& AVarName, TVec& vec);
    TMatrixValue* DefineMatrix(const std::string& AVarName);
    TMatrixValue* DefineMatrix(const std::string& AVarName, TRix& matrix);
    // NArguments -1: a variable number of arguments (1 .. 8).
    void DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments);
    void DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments,
                        const std::string& Help);
    void DefineFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments, int NResults,
                        const std::string& Help);
    void DefineFunction(const std::string& AFunctName, int NArguments, TExprFuncObj AFuncAddress);
    void DefineFunction(const std::string& AFunctName, int NArguments, int NResults, TExprFuncObj AFuncAddress,
                        const std::string& Help);
    void DefineVaryingFunction(const std::string& AFunctName, TExprFunc AFuncAddress, int NArguments,
                               const std::string& Help = std::string());
    void DefineVaryingFunction(const std::string& AFunctName, int NArguments, TExprFuncObj AFuncAddress,
                               const std::string& Help = std::string());
    void DefineOperator(const std::string& AOperatorSign, TExprFunc AFuncAddress, int NArguments, int Precedence,
                        const std::string& Help = std::string());
    void DefineDoubleConstant(const std::string& AConstName, double Value, const std::string& Help = std::string());
    void DefineComplexConstant(const std::string& AConstName, const TCplx& Value,
                               const std::string& Help = std::string());

    // False for an empty or unknown name and for brackets and comma; otherwise removes
    // the word (built-ins too) and answers True.
    bool UnDefine(const std::string& AName);
    // Removes every variable, the undefined ones made for unknown names included.
    void ClearVariables();
    void ClearAll();
    // The value of the variable named exactly AVarName (names are stored lower case);
    // null when there is none.
    const TValueRec* GetVarByName(const std::string& AVarName) const;
    TValueRec* GetVarByName(const std::string& AVarName);
    const TValueRec* VarByName(const std::string& AVarName) const { return GetVarByName(AVarName); }
    TValueRec* VarByName(const std::string& AVarName) { return GetVarByName(AVarName); }

    // Listing; each clears and fills the lists given (help may be null).
    void GetFuncList(TStringList* names, TStringList* help, bool arg_list);
    void GetOperList(TStringList* names, TStringList* help);
    void GetConstList(TStringList* names, TStringList* help);
    void GetVarList(TStringList* names);

    // ===== Self-test =====
    // Runs the indexing, selection and assignment checks against two test variables (av,
    // am) and raises at the first wrong answer; leaves the expression list empty and the
    // test variables undefined.
    void SelfTest();

    // ===== Contexts =====
    // ClearAll, the context's expressions, then its variables as owned values. Reading a
    // vector variable of the context expands the range it may hold, so the context is mutable.
    void LoadContext(TExprContext& context);
    // The expressions and a copy of every variable into the context.
    void RetriveContext(TExprContext& context);

private:
    friend class TExpressionCompiler;

    // Compiles Text into Item's chain, result name and constants.
    void Compile(const std::string& Text, TSingleExpression& Item);
    const TSingleExpression& CheckedItem(int Index, const char* Caller) const;
    TSingleExpression& CheckedItem(int Index, const char* Caller);
    TValueRec& EvaluateItem(TSingleExpression& Item);
    // The lean walk; null (nothing run) when an outside value is no longer a double.
    static TExprRec* RunDoubleChain(TSingleExpression& Item);
    static void PrepareDoubleChain(TSingleExpression& Item);
    void DisposeAllChains() noexcept;
    void ListWords(TStringList* names, TStringList* help, bool arg_list, bool functions, bool operators,
                   bool constants, bool variables);

    std::vector<std::unique_ptr<TSingleExpression>> FExprList;
    TExprWordList FWordList;
    TOnPreprocessor FOnPreprocessor;
};
